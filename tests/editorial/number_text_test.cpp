#include "editorial/editorial.h"

#include "print_qstring.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>

namespace tarvo::editorial {
namespace {

TEST(Num, GeneralFormWithDecimalComma)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        { 2, "2" },
        { 4.0, "4" },
        { 2.5, "2,5" },
        { 0.5, "0,5" },
        { 3.0, "3" },
        { 1.5, "1,5" },
        { 6.5, "6,5" },
        { -2.5, "-2,5" },
        { 0, "0" },
        { 100000, "100000" },
        { 123456.7, "123457" },
        { 1234567, "1,23457e+06" },
        { 0.0001, "0,0001" },
        { 0.00001, "1e-05" },
        { 1.0 / 3, "0,333333" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(num(c.value), QString::fromUtf8(c.text));
    }
}

TEST(Ratio, RewritesEachPart)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        { "3,0:1,0", "3:1" },
        { "2,50:1,50", "2,5:1,5" },
        { "5:3", "5:3" },
        { " 4,5 : 3,5 ", "4,5:3,5" },
        { "2.0:2.0", "2:2" },
        { "6,5:1,5", "6,5:1,5" },
        { "abc:1,0", "abc:1" },
        { "4", "4" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ratio(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

TEST(Num, IgnoresProcessAndQtLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const char* c_locale = std::setlocale(LC_ALL, nullptr);
    const std::string saved = c_locale ? c_locale : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8"); // may not be installed; then the C locale stays
    EXPECT_EQ(num(2.5), QStringLiteral("2,5"));
    EXPECT_EQ(num(1234567), QStringLiteral("1,23457e+06"));
    EXPECT_EQ(ratio(QStringLiteral("2.5:1,5")), QStringLiteral("2,5:1,5"));
    std::setlocale(LC_ALL, saved.c_str());
    QLocale::setDefault(before);
}

} // namespace
} // namespace tarvo::editorial
