#pragma once

#include <QString>

namespace tarvo {

// Removes Unicode white space at both ends, as the record's display texts are trimmed.
QString trimmed(const QString& text);

// Full Unicode case folding ("Straße" and "STRASSE" fold to the same text).
QString case_folded(const QString& text);

} // namespace tarvo
