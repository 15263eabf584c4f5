/*
 * Reads and writes the JSON files of the data folder and adds matches to the history. read_json()
 * builds on read_bytes(), and record() reads the whole list, appends one entry and hands it to
 * save_json(), which replaces the file as a whole.
 */
#include "store/store.h"

#include "core/errors.h"
#include "core/files.h"
#include "core/text.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>

namespace tarvo::store {

std::optional<QByteArray> read_bytes(const QString& name, const QString& folder)
{
    QFile file(QDir(folder).filePath(name));
    if (!file.exists())
        return std::nullopt;
    // A file that exists but cannot be opened is an error, so it is not mistaken for a missing one
    // and replaced by the fallback.
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(QStringLiteral("„%1“ konnte nicht gelesen werden.").arg(name), file.errorString());
    return file.readAll();
}

Json read_json(const QString& name, const Json& fallback, const QString& folder)
{
    const std::optional<QByteArray> text = read_bytes(name, folder);
    return text ? parse_json(*text, name) : fallback;
}

void save_json(const QString& name, const Json& value, const QString& folder)
{
    files::make_folders(folder);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "settings.json" gives "settings.tmp"; a name without a dot, or with its only dot in front,
    // keeps its full length before the ending.
    const QString tmp_name = (dot > 0 ? name.left(dot) : name) + QStringLiteral(".tmp");
    const QDir dir(folder);
    files::replace_file_atomically(dir.filePath(name), json_file_text(value), dir.filePath(tmp_name));
}

QString identity(const reports::MatchRecord& r)
{
    QStringList parts;
    // The fields' order, the folding and the separator all shape the hash; changing one would stop
    // new keys from matching those already stored.
    for (const QString* field : { &r.form, &r.league, &r.home, &r.away, &r.date })
        parts.append(case_folded(field->trimmed()));
    return QString::fromLatin1(
        QCryptographicHash::hash(parts.join(QLatin1Char('|')).toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString history_time()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void record(const reports::MatchRecord& match, HistoryStatus status, const QString& detail, const QString& image_url,
    const QString& folder)
{
    // Throws when the stored file is not a list, before anything is written.
    Json history = history_list(folder);
    history.push_back(history_entry_json(
        identity(match), history_time(), match.home + QStringLiteral(" – ") + match.away, status, detail, image_url));
    save_json(QStringLiteral("history.json"), history, folder);
}

} // namespace tarvo::store
