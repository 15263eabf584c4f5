#pragma once

#include <QString>

namespace tarvo::reports {

// The text of every page as a person reads it, whatever order the producer drew it in: one printed
// row per line, rows top to bottom and cells left to right with single blanks between them, on the
// upright page (a page's /Rotate and a turned text matrix undone); a no-break space alone on a row
// is kept as that row's text. Pages joined by "\n"; a page without text gives an empty string.
// InputError when the file is not a readable PDF.
QString pdf_text(const QString& path);

} // namespace tarvo::reports
