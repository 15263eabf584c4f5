// The case folding table of the Windows program folds every code point exactly as ICU does.
#include "core/case_folding.h"
#include "core/text.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <gtest/gtest.h>

#include <vector>

namespace tarvo {
namespace {

QString icu_folded(const QString& text)
{
    std::vector<UChar> out(size_t(text.size()) * 3 + 16);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = u_strFoldCase(out.data(), int32_t(out.size()), reinterpret_cast<const UChar*>(text.utf16()),
        int32_t(text.size()), U_FOLD_CASE_DEFAULT, &status);
    return U_FAILURE(status) ? QString() : QString(reinterpret_cast<const QChar*>(out.data()), n);
}

TEST(CaseFoldingTable, EveryCodePointFoldsAsIcuFoldsIt)
{
    int differences = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue; // surrogates are no characters
        const QString one = QString::fromUcs4(&c, 1);
        if (case_folded_by_table(one) != icu_folded(one) && ++differences <= 10)
            ADD_FAILURE() << "U+" << std::hex << std::uppercase << unsigned(c);
    }
    EXPECT_EQ(differences, 0);
}

TEST(CaseFoldingTable, TextsFoldAsAWhole)
{
    for (const char* text : { "Straße", "BEZIRKSLIGA A MÄNNER", "ﬁnal İstanbul ΣΊΣΥΦΟΣ", "😀 Kegler 𐐀", "" }) {
        SCOPED_TRACE(text);
        const QString t = QString::fromUtf8(text);
        EXPECT_EQ(case_folded_by_table(t), icu_folded(t));
        EXPECT_EQ(case_folded(t), icu_folded(t));
    }
}

} // namespace
} // namespace tarvo
