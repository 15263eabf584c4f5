#pragma once

#include "reports/match_record.h"

#include <QString>

namespace tarvo::reports {

// Reads the report PDF at path into a new match record; InputError with a German message
// when the file is not a readable report.
MatchRecord parse(const QString& path);

// The same on text already extracted (pages joined by "\n"); `source` becomes the record's source.
MatchRecord parse_text(const QString& text, const QString& source);

// "Mustermann, Max-Moritz" -> "M.-M. Mustermann"; the name must contain a comma.
QString short_name(const QString& name);

// Rewrites point values joined by ":" exactly with a decimal comma ("4,0:0" -> "4:0", "2.50" -> "2,5").
QString point_result(const QString& value);

} // namespace tarvo::reports
