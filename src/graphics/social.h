#pragma once

#include "core/json_form.h"
#include "reports/match_record.h"

#include <QImage>
#include <QList>
#include <QString>

namespace tarvo::graphics {

// The pages of one display mode and format, each of the format's size. `settings` may be partial
// or null (DEFAULTS apply); an empty format name means the first of FORMATS.
QList<QImage> render(const reports::MatchRecord& record, const Json& settings = Json(),
                     const QString& mode = QStringLiteral("Kompakt"), const QString& format_name = {});

// Renders, then writes 01.png ... and "Beitrag.txt" into a new folder "Spielbericht-<stamp>"
// inside `folder`; returns that folder's path.
QString export_pages(const reports::MatchRecord& record, const Json& settings, const QString& mode,
                     const QString& fmt, const QString& folder, const QString& text);

}  // namespace tarvo::graphics
