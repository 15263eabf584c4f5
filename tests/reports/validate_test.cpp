#include "reports/validate.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tarvo::reports;

namespace {

StarterRow row(int home_pins, int away_pins, const char* sp)
{
    StarterRow r;
    r.home = QStringLiteral("E. Mustermann %1").arg(home_pins);
    r.away = QStringLiteral("M. Beispiel %1").arg(away_pins);
    r.sp = QString::fromUtf8(sp);
    r.home_total = r.home_parts = home_pins;
    r.away_total = r.away_parts = away_pins;
    return r;
}

// Four starters: home wins 3 duels, away 1; home 2010 : 1990 pins -> 5:1.
MatchRecord four()
{
    MatchRecord m;
    m.form = QStringLiteral("Männer – 4er");
    m.league = QStringLiteral("Kreisliga Nord Männer");
    m.home = QStringLiteral("SKC Musterstadt");
    m.away = QStringLiteral("KC Beispiel");
    m.date = QStringLiteral("14.09.2024");
    m.day = QStringLiteral("3");
    m.rows = { row(510, 490, "3:1"), row(500, 480, "2,5:1,5"), row(520, 500, "4:0"), row(480, 520, "1:3") };
    m.result = QStringLiteral("2010:1990");
    m.mp = QStringLiteral("5:1");
    return m;
}

struct Case {
    const char* name;
    std::function<void(MatchRecord&)> change;
    QStringList messages;
};

const QString DATE = QStringLiteral("Datum oder Spieltag ungültig.");
const QString LIGA = QStringLiteral("Liga auswählen.");
const QString COUNT = QStringLiteral("Starterzahl passt nicht zum Formular.");
const QString TEAM = QStringLiteral("Mannschaft fehlt.");
const QString PINS = QStringLiteral("Einzelholz und Mannschaftsergebnis stimmen nicht überein.");
const QString MP = QStringLiteral("Mannschaftspunkte unplausibel.");
const QString MP_FIT = QStringLiteral("Mannschaftspunkte passen nicht zu Paarungen und Gesamtholz.");
const QString BAD = QStringLiteral("Ergebnis/Punkte ungültig.");

QString sp_msg(int i)
{
    return QStringLiteral("Starter %1: Satzpunkte oder Holz ungültig.").arg(i);
}

} // namespace

TEST(Validate, RulesAndMessagesInOrder)
{
    const Case cases[] = {
        { "consistent", [](MatchRecord&) {}, {} },
        { "29.02.2023", [](MatchRecord& m) { m.date = QStringLiteral("29.02.2023"); }, { DATE } },
        { "29.02.2024", [](MatchRecord& m) { m.date = QStringLiteral("29.02.2024"); }, {} },
        { "1.3.2024", [](MatchRecord& m) { m.date = QStringLiteral("1.3.2024"); }, {} },
        { "two-digit year", [](MatchRecord& m) { m.date = QStringLiteral("01.03.24"); }, { DATE } },
        { "matchday 0", [](MatchRecord& m) { m.day = QStringLiteral("0"); }, { DATE } },
        { "matchday 19", [](MatchRecord& m) { m.day = QStringLiteral("19"); }, { DATE } },
        { "matchday 1", [](MatchRecord& m) { m.day = QStringLiteral("1"); }, {} },
        { "matchday 18", [](MatchRecord& m) { m.day = QStringLiteral("18"); }, {} },
        { "matchday text", [](MatchRecord& m) { m.day = QStringLiteral("drei"); }, { DATE } },
        { "empty league", [](MatchRecord& m) { m.league.clear(); }, { LIGA } },
        { "league of another form", [](MatchRecord& m) { m.league = QStringLiteral("Bayernliga Nord Männer"); },
            { LIGA } },
        { "6er form with 4 rows",
            [](MatchRecord& m) {
                m.form = QStringLiteral("Männer – 6er");
                m.league = QStringLiteral("Bayernliga Nord Männer");
            },
            { COUNT } },
        { "blank team", [](MatchRecord& m) { m.away = QStringLiteral("  "); }, { TEAM } },
        { "pins with (B)", [](MatchRecord& m) { m.rows[0].home = QStringLiteral("E. Mustermann 510 (B)"); }, {} },
        { "(B) without blank", [](MatchRecord& m) { m.rows[0].home = QStringLiteral("E. Mustermann 510(B)"); },
            { QStringLiteral("Starter 1: Name/Holz für home ungültig."), sp_msg(1), PINS, MP_FIT } },
        { "no pins at all", [](MatchRecord& m) { m.rows[1].away = QStringLiteral("M. Beispiel"); },
            { QStringLiteral("Starter 2: Name/Holz für away ungültig."), sp_msg(2), PINS, MP_FIT } },
        { "PDF parts differ",
            [](MatchRecord& m) {
                m.rows[2].home_parts = 1;
                m.rows[2].away_parts = 2;
            },
            { QStringLiteral("Starter 3: PDF-Teilsumme einschließlich Bonus stimmt nicht."),
                QStringLiteral("Starter 3: PDF-Teilsumme einschließlich Bonus stimmt nicht.") } },
        { "sp 0,5:3,5",
            [](MatchRecord& m) {
                m.rows[0].sp = QStringLiteral("0,5:3,5");
                m.mp = QStringLiteral("4:2");
            },
            {} },
        { "sp 3:0", [](MatchRecord& m) { m.rows[0].sp = QStringLiteral("3:0"); }, { sp_msg(1), MP_FIT } },
        { "sp 2,25:1,75", [](MatchRecord& m) { m.rows[0].sp = QStringLiteral("2,25:1,75"); }, { sp_msg(1), MP_FIT } },
        { "sp 4,5:-0,5", [](MatchRecord& m) { m.rows[0].sp = QStringLiteral("4,5:-0,5"); }, { sp_msg(1), MP_FIT } },
        { "sp 2:2:0", [](MatchRecord& m) { m.rows[0].sp = QStringLiteral("2:2:0"); }, { sp_msg(1), MP_FIT } },
        { "sp with blanks and point", [](MatchRecord& m) { m.rows[1].sp = QStringLiteral(" 2.5 : 1.5 "); }, {} },
        { "2:2 decided by pins", [](MatchRecord& m) { m.rows[0].sp = QStringLiteral("2:2"); }, {} },
        { "2:2 equal pins gives halves",
            [](MatchRecord& m) {
                m.rows[0] = row(500, 500, "2:2");
                m.result = QStringLiteral("2000:2000");
                m.mp = QStringLiteral("3,5:2,5");
            },
            {} },
        { "result differs", [](MatchRecord& m) { m.result = QStringLiteral("2011:1990"); }, { PINS } },
        { "result one number", [](MatchRecord& m) { m.result = QStringLiteral("2010"); }, { PINS } },
        { "result not a number",
            [](MatchRecord& m) {
                m.result = QStringLiteral("2010:abc");
                m.mp = QStringLiteral("9:9");
            },
            { BAD } },
        { "mp not a number", [](MatchRecord& m) { m.mp = QStringLiteral("5:x"); }, { BAD } },
        { "mp sum wrong", [](MatchRecord& m) { m.mp = QStringLiteral("5:2"); }, { MP, MP_FIT } },
        { "mp negative", [](MatchRecord& m) { m.mp = QStringLiteral("7:-1"); }, { MP, MP_FIT } },
        { "mp three parts", [](MatchRecord& m) { m.mp = QStringLiteral("5:1:0"); }, { MP, MP_FIT } },
        { "mp decimal comma", [](MatchRecord& m) { m.mp = QStringLiteral("5,0:1,0"); }, {} },
        { "mp swapped", [](MatchRecord& m) { m.mp = QStringLiteral("1:5"); }, { MP_FIT } },
        { "edited pins are used", [](MatchRecord& m) { m.rows[3].home = QStringLiteral("E. Mustermann 481"); },
            { PINS } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchRecord m = four();
        c.change(m);
        EXPECT_EQ(validate(m), c.messages) << validate(m).join(QLatin1Char('|')).toStdString();
    }
}

TEST(Validate, SixStartersWithADrawnDuel)
{
    MatchRecord m = four();
    m.form = QStringLiteral("Männer – 6er");
    m.league = QStringLiteral("Landesliga Nord Männer");
    m.rows = { row(510, 490, "3:1"), row(500, 480, "3:1"), row(520, 500, "4:0"), row(530, 500, "2,5:1,5"),
        row(500, 500, "2:2"), row(480, 520, "1:3") };
    m.result = QStringLiteral("3040:2990");
    m.mp = QStringLiteral("6,5:1,5");
    EXPECT_EQ(validate(m), QStringList {});
    m.mp = QStringLiteral("6:2");
    EXPECT_EQ(validate(m), QStringList { MP_FIT });
}

TEST(Validate, FourStartersTwoDuelsEachAndEqualPins)
{
    MatchRecord m = four();
    m.rows = { row(510, 490, "3:1"), row(500, 480, "3:1"), row(480, 500, "1:3"), row(490, 510, "0:4") };
    m.result = QStringLiteral("1980:1980");
    m.mp = QStringLiteral("3:3");
    EXPECT_EQ(validate(m), QStringList {});
}

TEST(Validate, DisplayPins)
{
    EXPECT_EQ(display_pins(QStringLiteral("E. Mustermann 512 (B)")), 512);
    EXPECT_EQ(display_pins(QStringLiteral("E. Mustermann 512")), 512);
    EXPECT_EQ(display_pins(QStringLiteral("E. Mustermann 512(B)")), std::nullopt);
    EXPECT_EQ(display_pins(QStringLiteral("E. Mustermann")), std::nullopt);
    EXPECT_EQ(display_pins(QStringLiteral("512")), std::nullopt);
}

TEST(Validate, DisplayPinsReadEveryDecimalDigitByCodePointUpToABillion)
{
    // U+1D7CE … U+1D7D7 MATHEMATICAL BOLD DIGIT ZERO … NINE: two UTF-16 units each
    const QString bold_one = QString::fromUtf8("\U0001D7CF"), bold_zero = QString::fromUtf8("\U0001D7CE");
    const QString bold_nine = QString::fromUtf8("\U0001D7D7");
    struct Case {
        const char* name;
        QString text;
        std::optional<int> pins;
    } cases[] = {
        { "bold digits", QStringLiteral("E. Mustermann ") + bold_one + bold_zero + bold_zero, 100 },
        { "bold digits with bonus", QStringLiteral("E. Mustermann ") + bold_one + QStringLiteral(" (B)"), 1 },
        { "a billion", QStringLiteral("E. Mustermann 1000000000"), 1'000'000'000 },
        { "above a billion", QStringLiteral("E. Mustermann 1000000001"), std::nullopt },
        { "ten bold nines", QStringLiteral("E. Mustermann ") + bold_nine.repeated(10), std::nullopt },
        { "forty bold nines", QStringLiteral("E. Mustermann ") + bold_nine.repeated(40), std::nullopt },
        { "forty nines", QStringLiteral("E. Mustermann ") + QString(40, QLatin1Char('9')), std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(display_pins(c.text), c.pins);
    }
}
