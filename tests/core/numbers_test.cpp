/*
 * Tests arithmetic and digit parsing that answer with an empty optional instead of wrapping around
 * or guessing. The checked operations are tried on both sides of the type's limits, and
 * digits_value on both sides of a limit given by the caller. Numbers may use decimal digits of
 * other scripts, but one foreign character makes the whole text invalid.
 */
#include "core/numbers.h"

#include <gtest/gtest.h>

#include <climits>

using namespace tarvo;

TEST(CheckedArithmetic, GivesNothingWhereTheResultDoesNotFit)
{
    EXPECT_EQ(checked_add(INT_MAX - 1, 1), INT_MAX);
    EXPECT_EQ(checked_add(INT_MAX, 1), std::nullopt);
    EXPECT_EQ(checked_add(INT_MIN, -1), std::nullopt);
    // INT_MAX is 2147483647. The product 46341 * 46340 = 2147441940 still fits, while 46341
    // squared is 2147488281 and exceeds it by 4634.
    EXPECT_EQ(checked_mul(46341, 46340), 2147441940);
    EXPECT_EQ(checked_mul(46341, 46341), std::nullopt);
    // LLONG_MAX ends in 807; a tenth of it rounded down, plus 1, times 10 ends in 810, just 3 too
    // many.
    EXPECT_EQ(checked_mul(LLONG_MAX / 10 + 1, 10LL), std::nullopt);
}

TEST(DigitsValue, ReadsEveryDecimalDigitByCodePoint)
{
    struct Case {
        const char* name;
        QString text;
        // The largest value accepted, itself included: 1000000000 passes with this limit and
        // 1000000001 gives nothing. The 40 nines would not fit the type either, so the limit must
        // be checked while the digits are being added up.
        long long max;
        std::optional<long long> value;
    } cases[] = {
        { "Basic Latin", QStringLiteral("0123"), 1000, 123 },
        { "at the limit", QStringLiteral("1000000000"), 1'000'000'000, 1'000'000'000 },
        { "above the limit", QStringLiteral("1000000001"), 1'000'000'000, std::nullopt },
        { "far above the limit", QString(40, QLatin1Char('9')), LLONG_MAX, std::nullopt },
        { "the largest long long", QStringLiteral("9223372036854775807"), LLONG_MAX, LLONG_MAX },
        { "one beyond the largest long long", QStringLiteral("9223372036854775808"), LLONG_MAX, std::nullopt },
        { "Arabic-Indic", QString::fromUtf8("\u0661\u0662"), 100, 12 },
        { "fullwidth", QString::fromUtf8("\uFF19\uFF10"), 100, 90 },
        // U+1D7CF MATHEMATICAL BOLD DIGIT ONE and U+1D7D8 … ZERO: surrogate pairs in a QString
        { "outside the Basic Multilingual Plane", QString::fromUtf8("\U0001D7CF\U0001D7CE\U0001D7CE"), 1000, 100 },
        { "ten such digits above the limit", QString::fromUtf8("\U0001D7CF").repeated(10), 1'000'000'000,
            std::nullopt },
        { "a lone high surrogate", QString(QChar(0xD835)), 100, std::nullopt },
        { "a lone low surrogate after a digit", QStringLiteral("1") + QChar(0xDFCF), 100, std::nullopt },
        { "superscript two (a digit, not a decimal digit)", QString::fromUtf8("\u00B2"), 100, std::nullopt },
        { "a letter", QStringLiteral("1a"), 100, std::nullopt },
        { "a sign", QStringLiteral("-1"), 100, std::nullopt },
        { "empty", QString(), 100, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing optionals also tells a missing value from 0, so empty text must not be read as
        // zero.
        EXPECT_EQ(digits_value(c.text, c.max), c.value);
    }
}
