#include "image_handoff/image_handoff.h"

#include "canvas/club_themes.h"
#include "canvas/png_encoding.h"
#include "core/errors.h"
#include "graphics/social.h"

#include <QDir>
#include <QFile>
#include <QUuid>

#include <algorithm>
#include <string_view>
#include <vector>

namespace tarvo::image_handoff {

namespace {

QString upload_format()
{
    return canvas::format_of(canvas::FormatKind::tall).name;
}

void make_folder(const QString& path)
{
    if (!QDir().mkpath(path))
        throw PlatformError(
            QStringLiteral("Der Ordner „%1“ kann nicht angelegt werden.").arg(QDir::toNativeSeparators(path)));
}

} // namespace

std::vector<const store::HistoryEntry*> confirmed_uploads(const store::History& history)
{
    std::vector<const store::HistoryEntry*> entries;
    for (const store::HistoryEntry& entry : history.entries)
        if (!entry.image_url.isEmpty() && entry.known_status() == store::HistoryStatus::Confirmed)
            entries.push_back(&entry);
    std::stable_sort(entries.begin(), entries.end(),
        [](const store::HistoryEntry* a, const store::HistoryEntry* b) { return a->time > b->time; });
    return entries;
}

QList<store::HistoryEntry> image_history(const store::History& history)
{
    QList<store::HistoryEntry> confirmed;
    for (const store::HistoryEntry* entry : confirmed_uploads(history))
        confirmed.append(*entry);
    return confirmed;
}

QString prepare(const reports::MatchRecord& record, const store::Settings& settings, const QString& folder)
{
    make_folder(folder);
    reports::MatchRecord graphic = record;
    graphic.report = record.image_report.value_or(record.report);
    const QImage page
        = graphics::render(graphic, settings.social(), canvas::mode_name(canvas::Mode::detailed), upload_format())
              .first();
    const QString name = filename(record);
    const QByteArray png = canvas::png_bytes(page);

    const QString subfolder = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::Id128));
    make_folder(subfolder);
    const QString path = QDir(subfolder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(png) != png.size() || !file.flush()) {
        const QString why = file.errorString();
        file.close();
        QFile::remove(path);
        QDir().rmdir(subfolder);
        throw PlatformError(
            QStringLiteral("Das Bild „%1“ kann nicht geschrieben werden.").arg(QDir::toNativeSeparators(path)), why);
    }
    file.close();
    if (QFileInfo(path).size() >= MAX_UPLOAD_BYTES) {
        QFile::remove(path);
        // the fresh folder held nothing else
        QDir().rmdir(subfolder);
        throw InputError(QStringLiteral("Das erzeugte Bild überschreitet 2 MB. Bitte Logo/Gestaltung anpassen oder "
                                        "Bild-Upload in den Einstellungen ausschalten."));
    }
    return path;
}

} // namespace tarvo::image_handoff
