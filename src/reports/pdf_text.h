#pragma once

#include <QString>

namespace tarvo::reports {

// The text of every page in drawing order, one printed row per line with single blanks between
// its cells; a no-break space alone on a row is kept as that row's text. Pages joined by "\n".
// InputError when the file is not a readable PDF.
QString pdf_text(const QString& path);

}  // namespace tarvo::reports
