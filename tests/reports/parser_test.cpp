/*
 * Checks how the text of a match report becomes a MatchRecord and which message comes with each
 * kind of damaged text. A test describes a sheet as a ReportSpec, report_text turns it into text
 * and parse_text reads it back. The failure tests start from the text of a default sheet and alter
 * it by string replacement. point_result and short_name are tested on their own first, and their
 * formats, such as 2,5:1,5 and E. Mustermann, return in the rows of the parsed records.
 */
#include "report_text.h"

#include "core/errors.h"
#include "reports/parser.h"
#include "reports/validate.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace tarvo;
using namespace tarvo::reports;
using tarvo::test::report_text;
using tarvo::test::ReportSpec;

namespace {

// The expected numbers in the tests follow from the ReportSpec defaults, so changing a default
// there breaks assertions here.
MatchRecord read(const ReportSpec& sheet)
{
    return parse_text(report_text(sheet), QStringLiteral("bericht.pdf"));
}

// Gives the message of the InputError, or a marker text if parsing succeeds, so that a case which
// unexpectedly parses shows up as a readable difference. Other exception types pass through.
QString failure(const QString& text)
{
    try {
        parse_text(text, QStringLiteral("x.pdf"));
    } catch (const InputError& e) {
        return e.message();
    }
    return QStringLiteral("(kein Fehler)");
}

} // namespace

// Each part between colons is normalised on its own: a dot becomes a comma, exponents are written
// out, and blanks, a plus sign and needless zeros go. So 2.50:1,5 gives 2,5:1,5 and 15E-1 gives
// 1,5, while 100 keeps its zeros because they stand before the comma. The value with 30 integer
// digits would lose digits if it went through a double, which holds about 17.
TEST(PointResult, RewritesExactlyWithADecimalComma)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        { "2,5:1,5", "2,5:1,5" },
        { "4,0:0", "4:0" },
        { "2.50:1,5", "2,5:1,5" },
        { "2,25", "2,25" },
        { "10", "10" },
        { "1E+1", "10" },
        { "15E-1", "1,5" },
        { " 6 : 2 ", "6:2" },
        { "0,00", "0" },
        { "-0,5", "-0,5" },
        { "+3", "3" },
        { "007,50", "7,5" },
        { ".5", "0,5" },
        { "5.", "5" },
        { "123456789012345678901234567890,10", "123456789012345678901234567890,1" },
        { "1e-3", "0,001" },
        { "100", "100" },
        { "2:2:0", "2:2:0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(point_result(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

// An empty part is refused as well as a wrong one, hence "1,0:" with nothing after the colon.
// 1e99999 is well formed but too large to be accepted.
TEST(PointResult, RejectsWhatIsNoFiniteNumber)
{
    for (const char* bad : { "inf", "nan", "abc", "", "1,0:", "1e", "1e99999", "Infinity", "1,,0" }) {
        SCOPED_TRACE(bad);
        try {
            point_result(QString::fromUtf8(bad));
            FAIL() << "accepted";
        } catch (const InputError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Ungültiger Punktwert"));
        }
    }
}

// The surname is the text before the first comma and keeps its hyphens; anything after a second
// comma is ignored. Only the first given name counts, so Anna Lena gives A., but each hyphen part
// of it adds an initial. Empty parts are skipped, which makes Max--Moritz M.-M.
TEST(ShortName, InitialsOfEveryHyphenPartAndTheSurname)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        { "Mustermann, Erika", "E. Mustermann" },
        { "Mustermann, Max-Moritz", "M.-M. Mustermann" },
        { "Mustermann, Anna Lena", "A. Mustermann" },
        { " Mustermann ,  Erika ", "E. Mustermann" },
        { "Mustermann, Max--Moritz", "M.-M. Mustermann" },
        { "Müller-Lüdenscheidt, Örjan", "Ö. Müller-Lüdenscheidt" },
        { "Doe, John, Jr.", "J. Doe" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(short_name(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

// The totals come from the defaults: a home side has 4 * (96 + 40) = 544, an away side 4 * (90 +
// 40) = 520, and four duels add up to 2176:2080. From 14:00 to 17:25 are 205 minutes.
TEST(ParseText, ReadsAConsistentFourStarterReport)
{
    const MatchRecord m = read(ReportSpec {});
    EXPECT_EQ(m.source, QStringLiteral("bericht.pdf"));
    EXPECT_EQ(m.category, QStringLiteral("Männer"));
    EXPECT_EQ(m.source_league, QStringLiteral("Kreisklasse"));
    EXPECT_EQ(m.form, QStringLiteral("Männer – 4er"));
    EXPECT_EQ(m.league, QStringLiteral("Kreisklasse Nord Männer"));
    EXPECT_EQ(m.home, QStringLiteral("SKC Musterstadt"));
    EXPECT_EQ(m.away, QStringLiteral("KC Beispiel"));
    EXPECT_EQ(m.date, QStringLiteral("14.09.2024"));
    EXPECT_EQ(m.day, QStringLiteral("3"));
    EXPECT_EQ(m.result, QStringLiteral("2176:2080"));
    EXPECT_EQ(m.mp, QStringLiteral("6:0"));
    EXPECT_EQ(m.duration_minutes, 205);
    EXPECT_TRUE(m.report.isEmpty());
    EXPECT_FALSE(m.substitutes.has_value());
    ASSERT_EQ(m.rows.size(), 4u);
    const StarterRow& r = m.rows[0];
    EXPECT_EQ(r.home, QStringLiteral("E. Mustermann 544"));
    EXPECT_EQ(r.away, QStringLiteral("M.-M. Beispiel 520"));
    EXPECT_EQ(r.sp, QStringLiteral("4:0"));
    EXPECT_EQ(r.home_total, 544);
    EXPECT_EQ(r.home_parts, 544);
    EXPECT_EQ(r.away_parts, 520);
    ASSERT_EQ(r.home_sets.size(), 4u);
    EXPECT_EQ(r.home_sets[0], (SetRecord { 96, 40, 1, 136, 1.0, 0 }));
    // The away line is printed mirrored, as 0,0 130 2 40 90, but the record keeps the same field
    // order as for the home side.
    EXPECT_EQ(r.away_sets[3], (SetRecord { 90, 40, 2, 130, 0.0, 0 }));
    EXPECT_EQ(r.home_stats, (SideStats { 384, 160, 4, 0 }));
    EXPECT_EQ(r.away_stats, (SideStats { 360, 160, 8, 0 }));
    EXPECT_EQ(m.team_stats.home, (SideStats { 1536, 640, 16, 0 }));
    EXPECT_TRUE(validate(m).isEmpty()) << validate(m).join(QLatin1Char('|')).toStdString();
}

// A second name is joined with a plus and leaves the total at 544. A bonus of 12 counts towards
// the total, 544 + 12 = 556, and adds the mark (B); a bonus of 0 prints no line and must leave no
// mark.
TEST(ParseText, SubstitutionBonusAndSetPoints)
{
    ReportSpec sheet;
    sheet.duels[0].home.names << QStringLiteral("Mustermann, Max-Moritz");
    sheet.duels[1].home.bonus = 12;
    sheet.duels[2].away.bonus = 0;
    sheet.duels[3].home_sp = QStringLiteral("2,5");
    sheet.duels[3].away_sp = QStringLiteral("1,50");
    const MatchRecord m = read(sheet);
    EXPECT_EQ(m.rows[0].home, QStringLiteral("E. Mustermann + M.-M. Mustermann 544"));
    EXPECT_EQ(m.rows[1].home, QStringLiteral("E. Mustermann 556 (B)"));
    EXPECT_EQ(m.rows[1].home_parts, 556);
    EXPECT_EQ(m.rows[1].home_stats.bonus, 12);
    EXPECT_EQ(m.rows[2].away, QStringLiteral("M.-M. Beispiel 520"));
    EXPECT_EQ(m.rows[3].sp, QStringLiteral("2,5:1,5"));
    EXPECT_EQ(m.team_stats.home.bonus, 12);
}

// An end before the start falls on the next day: 23:30 to 01:10 is 30 + 70 = 100 minutes, while
// equal times give 0 and not a full day. Six duels select the 6er form, four or five the 4er form.
// A youth class without an age gets the U14 league, and Landesliga leaves the league empty but
// still gets a form.
TEST(ParseText, DurationAndLeagueChoice)
{
    struct Case {
        const char* klasse;
        const char* times;
        int duels;
        const char* form;
        const char* league;
        int duration; // -1: empty
    } cases[] = {
        { "Männer / Kreisklasse", "Spielbeginn: 23:30 Spielende: 01:10", 4, "Männer – 4er", "Kreisklasse Nord Männer",
            100 },
        { "Männer / Kreisklasse", "Spielbeginn: 14:00 Spielende: 14:00", 4, "Männer – 4er", "Kreisklasse Nord Männer",
            0 },
        { "Männer / Bezirksliga", "", 6, "Männer – 6er", "Bezirksliga Ofr. Männer", -1 },
        { "Männer / Bezirksliga A N/O", "", 4, "Männer – 4er", "Bezirksliga A Männer", -1 },
        { "Männer / Kreisliga", "", 4, "Männer – 4er", "Kreisliga Nord Männer", -1 },
        { "Männer / Bezirksoberliga", "", 6, "Männer – 6er", "Bezirksoberliga Ofr. Männer", -1 },
        { "Frauen / Bezirksoberliga", "", 4, "Frauen – 4er", "Bezirksoberliga Frauen", -1 },
        { "Männer / Kreisklasse A", "", 4, "Männer – 4er", "Kreisklasse A Nord Männer", -1 },
        { "Jugend U19 / Bezirksliga", "", 4, "Jugend – 4er", "U19 Bezirksliga N/O", -1 },
        { "Jugend U14 / Bezirksliga", "", 4, "Jugend – 4er", "U14 Bezirksliga N/O", -1 },
        { "Jugend / Bezirksliga", "", 4, "Jugend – 4er", "U14 Bezirksliga N/O", -1 },
        { "Männer / Landesliga", "", 4, "Männer – 4er", "", -1 },
        { "Männer / Kreisklasse", "", 5, "Männer – 4er", "Kreisklasse Nord Männer", -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.klasse);
        ReportSpec sheet;
        sheet.klasse = QString::fromUtf8(c.klasse);
        sheet.times = QString::fromUtf8(c.times);
        sheet.duels.resize(size_t(c.duels));
        const MatchRecord m = read(sheet);
        EXPECT_EQ(m.rows.size(), size_t(c.duels));
        EXPECT_EQ(m.form, QString::fromUtf8(c.form));
        EXPECT_EQ(m.league, QString::fromUtf8(c.league));
        // Comparing optionals keeps a duration of 0 apart from a missing one.
        EXPECT_EQ(m.duration_minutes, c.duration < 0 ? std::nullopt : std::optional<int>(c.duration));
    }
}

// An odd number of blocks is no parse error; the mismatch surfaces only in validate. contains
// leaves room for further messages in the list.
TEST(ParseText, FiveBlocksGetAFourFormAndTheCheckReportsTheCount)
{
    ReportSpec sheet;
    sheet.duels.resize(5);
    sheet.mp_home = QStringLiteral("7");
    const MatchRecord m = read(sheet);
    EXPECT_EQ(m.form, QStringLiteral("Männer – 4er"));
    EXPECT_TRUE(validate(m).contains(QStringLiteral("Starterzahl passt nicht zum Formular.")));
}

// The replacement puts a separator and a block holding only a note before the footer. The count
// must stay at 4, with neither a fifth row nor an error.
TEST(ParseText, ABlockWithoutAwayLineIsSkipped)
{
    QString text = report_text(ReportSpec {});
    text.replace(
        QStringLiteral("\nTP :"), QStringLiteral("\n") + QChar(0xA0) + QStringLiteral("\nNur eine Notiz 1 2\nTP :"));
    EXPECT_EQ(parse_text(text, QStringLiteral("x.pdf")).rows.size(), 4u);
}

// When a header or footer line is not found, the message quotes the search pattern itself, so
// editing a pattern in the parser changes these texts. The "home total missing" case strips the
// home set lines too, since 96 40 1 136 1,0 has the same shape as a total. Team points that are no
// number get the footer message, infinity and NaN the one from point_result.
TEST(ParseText, EveryFailureHasOneGermanMessage)
{
    const QString good = report_text(ReportSpec {});
    // All four duels use the defaults, so this line occurs in every block, and the "three sets"
    // replacement removes one home set from each.
    const QString first_block_home_total = QStringLiteral("384 160 4 544 4,0\n");
    struct Case {
        const char* name;
        QString text;
        QString message;
    } cases[] = {
        { "no Klasse", QString(good).replace(QStringLiteral("Klasse:"), QStringLiteral("Liga:")),
            QStringLiteral("PDF-Aufbau nicht erkannt: Klasse: (.+?) / (.+)") },
        { "no Datum", QString(good).replace(QStringLiteral("Datum:"), QStringLiteral("Tag:")),
            QStringLiteral("PDF-Aufbau nicht erkannt: Datum: (\\d{2}\\.\\d{2}\\.\\d{4})") },
        { "no Spieltag", QString(good).replace(QStringLiteral("Spieltag"), QStringLiteral("Runde")),
            QStringLiteral("PDF-Aufbau nicht erkannt: / (\\d+)\\. Spieltag") },
        { "no Gastgeber", QString(good).replace(QStringLiteral(" Gast: "), QStringLiteral(" Gegner: ")),
            QStringLiteral("PDF-Aufbau nicht erkannt: Gastgeber: (.+?) Gast: (.+)") },
        { "no footer", QString(good).replace(QStringLiteral("TP :"), QStringLiteral("TP:")),
            QStringLiteral("PDF-Aufbau nicht erkannt: TP :[^\\n]+") },
        { "home total missing",
            QString(good).remove(QRegularExpression(
                QStringLiteral("^\\d+ \\d+ \\d+ \\d+ \\d+,\\d+\\n"), QRegularExpression::MultilineOption)),
            QStringLiteral("Heimsumme fehlt") },
        { "no away name", QString(good).replace(QStringLiteral("Beispiel, Max-Moritz"), QStringLiteral("Beispiel")),
            QStringLiteral("Spielernamen nicht eindeutig erkannt") },
        { "three sets",
            QString(good).replace(QStringLiteral("96 40 1 136 1,0\n") + first_block_home_total, first_block_home_total),
            QStringLiteral("Vier Sätze je Starter konnten nicht erkannt werden.") },
        { "short footer",
            QString(good).replace(QRegularExpression(QStringLiteral("TP :[^\\n]+")), QStringLiteral("TP : 1 2 3")),
            QStringLiteral("Die Fußzeile des Spielberichts („TP :“) ist unvollständig.") },
        { "points not numbers", QString(good).replace(QStringLiteral(" MP 6 0 "), QStringLiteral(" MP x y ")),
            QStringLiteral("Die Mannschaftspunkte in der Fußzeile des Spielberichts sind keine Zahlen.") },
        { "points infinite", QString(good).replace(QStringLiteral(" MP 6 0 "), QStringLiteral(" MP Infinity 0 ")),
            QStringLiteral("Ungültiger Punktwert") },
        { "points nan", QString(good).replace(QStringLiteral(" MP 6 0 "), QStringLiteral(" MP 6 NaN ")),
            QStringLiteral("Ungültiger Punktwert") },
        { "first of the points no number",
            QString(good).replace(QStringLiteral(" MP 6 0 "), QStringLiteral(" MP x inf ")),
            QStringLiteral("Die Mannschaftspunkte in der Fußzeile des Spielberichts sind keine Zahlen.") },
        { "unknown category",
            QString(good).replace(QStringLiteral("Klasse: Männer"), QStringLiteral("Klasse: Senioren")),
            QStringLiteral("Für die Klasse „Senioren“ gibt es kein Meldeformular.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Catches a replacement that found nothing, for instance after a wording change in
        // report_text; the case would otherwise run on undamaged text.
        ASSERT_NE(c.text, good);
        EXPECT_EQ(failure(c.text), c.message);
    }
}

TEST(ParseText, NoBreakSpaceRunsSeparateBlocksButOrdinaryBlankLinesDoNot)
{
    QString text = report_text(ReportSpec {});
    // a separator made of blanks around the no-break space still separates
    text.replace(QStringLiteral("\n") + QChar(0xA0) + QStringLiteral("\n"),
        QStringLiteral("\n ") + QChar(0xA0) + QStringLiteral(" \n"));
    // Four duels have three separators between them, and a count of 4 shows that each was still
    // recognised.
    EXPECT_EQ(parse_text(text, QStringLiteral("x.pdf")).rows.size(), 4u);
}
