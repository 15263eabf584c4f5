#include "core/text.h"

#include "core/case_folding.h"

#ifndef TARVO_CASE_FOLDING_TABLE
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#endif

#include <vector>

namespace tarvo {

QString trimmed(const QString& text)
{
    return text.trimmed();
}

QString case_folded(const QString& text)
{
    if (text.isEmpty())
        return text;
#ifdef TARVO_CASE_FOLDING_TABLE
    return case_folded_by_table(text);
#else
    // full folding can grow a text up to three times (ß -> ss, ŉ -> ʼn, ...)
    std::vector<UChar> out(size_t(text.size()) * 3 + 16);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = u_strFoldCase(out.data(), int32_t(out.size()), reinterpret_cast<const UChar*>(text.utf16()),
        int32_t(text.size()), U_FOLD_CASE_DEFAULT, &status);
    if (U_FAILURE(status))
        return text.toCaseFolded();
    return QString(reinterpret_cast<const QChar*>(out.data()), n);
#endif
}

} // namespace tarvo
