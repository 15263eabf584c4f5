#pragma once

#include <QString>

namespace tarvo {

// Full Unicode case folding from the table generated from Debian's unicode-data (the same
// folding as ICU's default); used where the program is built without ICU.
QString case_folded_by_table(const QString& text);

} // namespace tarvo
