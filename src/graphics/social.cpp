#include "graphics/social.h"

#include "canvas/club_themes.h"
#include "canvas/png_encoding.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/system_text.h"
#include "layout/page_presets.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <filesystem>
#include <system_error>

namespace tarvo::graphics {

QList<QImage> render(
    const reports::MatchRecord& record, const Json& settings, const QString& mode, const QString& format_name)
{
    Json effective = canvas::match_settings(record, settings);
    effective["logo"] = jstr(canvas::logo_path(effective["logo"].is_string() ? qstr(effective["logo"]) : QString()));
    const QString format = format_name.isEmpty() ? canvas::FORMATS.first().name : format_name;
    if (!canvas::find_format(format))
        throw InputError(QStringLiteral("Unbekanntes Bildformat: „%1“.").arg(format));
    QStringList messages = canvas::validate_details(record);
    if (!messages.isEmpty()) {
        messages.removeDuplicates(); // keeps each first occurrence in place
        throw InputError(messages.join(QLatin1Char('\n')));
    }
    if (!canvas::MODES.contains(mode))
        throw InputError(QStringLiteral("Unbekannte Darstellung"));
    return layout::render_pages(record, effective, mode, format);
}

QString export_folder_name(std::chrono::system_clock::time_point when)
{
    using namespace std::chrono;
    const auto since_epoch = when.time_since_epoch();
    const auto secs = floor<seconds>(since_epoch);
    const auto micros = duration_cast<microseconds>(since_epoch - secs).count();
    const QDateTime local = QDateTime::fromSecsSinceEpoch(secs.count());
    return QStringLiteral("Spielbericht-") + local.toString(QStringLiteral("yyyyMMdd-HHmmss-"))
        + QStringLiteral("%1").arg(micros, 6, 10, QLatin1Char('0'));
}

namespace {

void write_whole(const QString& path, const QByteArray& data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size() || !file.flush())
        throw PlatformError(QStringLiteral("„%1“ kann nicht geschrieben werden.").arg(path), file.errorString());
}

QByteArray crlf_text(QString text)
{
    // a CR LF already in the text must not become CR CR LF
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text.toUtf8();
}

} // namespace

QString export_pages(const reports::MatchRecord& record, const Json& settings, const QString& mode, const QString& fmt,
    const QString& folder, const QString& text, const Clock& now)
{
    const QList<QImage> pages = render(record, settings, mode, fmt);
    const QString target = QDir::cleanPath(QDir(folder).filePath(export_folder_name(now())));
    files::make_folders(folder);
    std::error_code ec;
    const bool created = std::filesystem::create_directory(std::filesystem::path(target.toStdU16String()), ec);
    if (ec)
        throw PlatformError(
            QStringLiteral("Der Exportordner „%1“ kann nicht angelegt werden.").arg(target), system_text(ec));
    if (!created)
        throw PlatformError(QStringLiteral("Der Exportordner „%1“ existiert bereits.").arg(target));
    for (qsizetype n = 0; n < pages.size(); ++n) {
        const QString name = QStringLiteral("%1.png").arg(n + 1, 2, 10, QLatin1Char('0'));
        write_whole(QDir(target).filePath(name), canvas::png_bytes(pages[n]));
    }
    write_whole(QDir(target).filePath(QStringLiteral("Beitrag.txt")), crlf_text(text));
    return target;
}

} // namespace tarvo::graphics
