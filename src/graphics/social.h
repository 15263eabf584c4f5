#pragma once

#include "canvas/club_themes.h"
#include "core/json_form.h"
#include "reports/match_record.h"

#include <QImage>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>

namespace tarvo::graphics {

// The pages of one display mode and format, each of the format's size. `settings` may be partial
// or null (DEFAULTS apply); an empty format name means the first of FORMATS. Checks, in order:
// the format name, the set details, the mode.
QList<QImage> render(const reports::MatchRecord& record, const Json& settings = Json(),
    const QString& mode = canvas::mode_name(canvas::Mode::compact), const QString& format_name = {});

using Clock = std::function<std::chrono::system_clock::time_point()>;

// "Spielbericht-" + local time as yyyyMMdd-HHmmss-microseconds.
QString export_folder_name(std::chrono::system_clock::time_point when);

// Renders, then writes 01.png, 02.png ... and "Beitrag.txt" (UTF-8, CR LF) into a new folder
// export_folder_name(now) inside `folder`, creating missing parents; returns that folder's path.
// PlatformError when the folder exists already (nothing is overwritten) or cannot be written.
QString export_pages(const reports::MatchRecord& record, const Json& settings, const QString& mode, const QString& fmt,
    const QString& folder, const QString& text, const Clock& now = std::chrono::system_clock::now);

} // namespace tarvo::graphics
