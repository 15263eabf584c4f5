#include "report_text.h"

#include "core/errors.h"
#include "reports/parser.h"

#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::reports;
using tarvo::test::report_text;
using tarvo::test::ReportSpec;

namespace {

// U+1D7CE … U+1D7D7 MATHEMATICAL BOLD DIGIT ZERO … NINE (a ToUnicode map may give them): surrogate pairs
QString bold_digits(const QString& digits)
{
    QString text;
    for (const QChar c : digits)
        text += QString::fromUcs4(std::u32string(1, char32_t(0x1D7CE + c.digitValue())).data(), 1);
    return text;
}

// every starter's home total line of the default report
const QString HOME_TOTAL = QStringLiteral("384 160 4 544 4,0");

} // namespace

TEST(ParseText, NumbersBeyondWhatARecordHoldsFailInsteadOfWrapping)
{
    const QString good = report_text(ReportSpec {});
    const QString first_total = HOME_TOTAL + QLatin1Char('\n');
    const QString too_large = QStringLiteral("Zahl im Spielbericht ist zu groß: ");
    struct Case {
        const char* name;
        QString text;
        QString message;
    } cases[] = {
        { "a number above a billion", QString(good).replace(HOME_TOTAL, QStringLiteral("1000000001 160 4 544 4,0")),
            too_large + QStringLiteral("1000000001") },
        { "ten bold nines (each digit once read as -1)",
            QString(good).replace(
                HOME_TOTAL, bold_digits(QStringLiteral("9999999999")) + QStringLiteral(" 160 4 544 4,0")),
            too_large + bold_digits(QStringLiteral("9999999999")) },
        // volle + abr + bonus of one starter: three billions
        { "the parts of a starter",
            QString(good).replace(first_total, QStringLiteral("Bonus : 1000000000\n1000000000 1000000000 4 544 4,0\n")),
            too_large + QStringLiteral("3000000000") },
        // the team's volle: a billion in three starters
        { "the team's sums", QString(good).replace(HOME_TOTAL, QStringLiteral("1000000000 160 4 544 4,0")),
            too_large + QStringLiteral("3000000000") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.text, good);
        try {
            parse_text(c.text, QStringLiteral("x.pdf"));
            ADD_FAILURE() << "no error";
        } catch (const InputError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST(ParseText, DigitsOutsideTheBasicMultilingualPlaneAreReadByCodePoint)
{
    const QString good = report_text(ReportSpec {});
    const MatchRecord plain = parse_text(good, QStringLiteral("x.pdf"));
    const QString text = QString(good).replace(HOME_TOTAL,
        bold_digits(QStringLiteral("384")) + QLatin1Char(' ') + bold_digits(QStringLiteral("160"))
            + QStringLiteral(" 4 544 4,0"));
    ASSERT_NE(text, good);
    const MatchRecord m = parse_text(text, QStringLiteral("x.pdf"));
    ASSERT_EQ(m.rows.size(), plain.rows.size());
    for (size_t i = 0; i < m.rows.size(); ++i) {
        EXPECT_EQ(m.rows[i].home_stats, plain.rows[i].home_stats);
        EXPECT_EQ(m.rows[i].home_parts, plain.rows[i].home_parts);
    }
    EXPECT_EQ(m.team_stats.home, plain.team_stats.home);
}
