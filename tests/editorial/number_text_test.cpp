#include "editorial/editorial.h"

#include "print_qstring.h"
#include "record_builder.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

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

// The whole report is the same under a German C library locale and a German Qt locale.
TEST(Num, IgnoresProcessAndQtLocale)
{
    using test::even_duel;
    test::DuelSpec shared = even_duel("Ä. Eins", "B. Eins", 130, 130);
    shared.home_holz = { 150, 100, 150, 100 };
    shared.away_holz = { 100, 150, 100, 150 };
    shared.sp = QStringLiteral("2.0:2,0");
    const MatchRecord record = test::make_record({ shared, even_duel("A. Zwei", "B. Zwei", 151, 130),
        even_duel("A. Drei", "B. Drei", 120, 130), even_duel("A. Vier", "B. Vier", 140, 130) });
    auto texts = [&] {
        QStringList list { num(2.5), num(1234567), num(0.5), ratio(QStringLiteral("2.5:1,5")) };
        for (const QString& level : LEVELS)
            list.append(generate(record, level, { .duration = 215 }));
        return list;
    };
    const QStringList reference = texts();
    ASSERT_TRUE(
        reference.last().contains(QStringLiteral("Ä. Eins und B. Eins teilten bei 500:500 Holz und 2:2 Sätzen")));

    // a German locale built for this test only; where the tool is missing there is nothing to compare
    QTemporaryDir dir;
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"),
        { QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
            dir.filePath(QStringLiteral("de_DE.UTF-8")) });
    if (!localedef.waitForFinished(60000) || localedef.exitCode() != 0)
        GTEST_SKIP() << "localedef cannot build de_DE.UTF-8 here";
    qputenv("LOCPATH", QFile::encodeName(dir.path()));
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    char probe[16];
    std::snprintf(probe, sizeof probe, "%g", 2.5);
    EXPECT_STREQ(probe, "2,5"); // the C library now writes a decimal comma itself
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    EXPECT_EQ(texts(), reference);

    QLocale::setDefault(before);
    std::setlocale(LC_ALL, "C");
}

} // namespace
} // namespace tarvo::editorial
