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

std::vector<const Json*> confirmed_uploads(const Json& history)
{
    if (!history.is_array())
        return {};
    // newest first by the time text, read once per entry
    std::vector<std::pair<std::string_view, const Json*>> listed;
    listed.reserve(history.size());
    for (const Json& entry : history) {
        if (!entry.is_object())
            continue;
        const auto url = entry.find("image_url");
        const auto status = entry.find("status");
        if (url != entry.end() && url->is_string() && !url->get_ref<const std::string&>().empty()
            && status != entry.end() && *status == "bestätigt") {
            const auto t = entry.find("time");
            listed.emplace_back(t != entry.end() && t->is_string() ? std::string_view(t->get_ref<const std::string&>())
                                                                   : std::string_view(),
                &entry);
        }
    }
    std::stable_sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<const Json*> entries;
    entries.reserve(listed.size());
    for (const auto& [time, entry] : listed)
        entries.push_back(entry);
    return entries;
}

Json image_history(const Json& history)
{
    Json confirmed = Json::array();
    for (const Json* entry : confirmed_uploads(history))
        confirmed.push_back(*entry);
    return confirmed;
}

QString prepare(const reports::MatchRecord& record, const Json& settings, const QString& folder)
{
    make_folder(folder);
    reports::MatchRecord graphic = record;
    graphic.report = record.image_report.value_or(record.report);
    Json social = Json::object();
    if (settings.is_object()) {
        const auto stored = settings.find("social");
        if (stored != settings.end() && stored->is_object())
            social = *stored;
    }
    const QImage page = graphics::render(graphic, social, canvas::mode_name(canvas::Mode::detailed), upload_format()).first();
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
