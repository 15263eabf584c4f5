/*
 * Compares the reports from generate() with hand-computed matches. The tests describe duels with
 * even_duel(), which takes the same pins for all four sets, or with sets(), which takes them set
 * by set; make_record() turns them into a record, and some tests then alter a stored value. They
 * fix the order of the refusals, the wording by match day, the set lines of the longer levels and
 * the choice of the closing sentence. The sentences are matched exactly, so new wording in the
 * generator must be entered here too.
 */
#include "editorial/editorial.h"

#include "core/errors.h"
#include "record_builder.h"

#include <gtest/gtest.h>

namespace tarvo::editorial {
namespace {

using test::DuelSpec;
using test::even_duel;
using test::make_record;

using test::sets;

using test::FLAT;
using test::LOST_FIRST;

// Home wins the first two duels 540:520, the guests win the others 520:512 and 540:520. That is
// 2:2 in duels and 2112:2100 pins, so the two extra points make it 4:2. The match day is a
// parameter because it affects the wording.
MatchRecord four_duels(const QString& day = QStringLiteral("3"))
{
    return make_record({ sets("A. Eins", "B. Eins", LOST_FIRST, FLAT), sets("A. Zwei", "B. Zwei", LOST_FIRST, FLAT),
                           even_duel("A. Drei", "B. Drei", 128, 130), sets("A. Vier", "B. Vier", FLAT, LOST_FIRST) },
        day);
}

// Only InputError counts as a refusal; any other exception leaves the helper and fails the test.
// If nothing is thrown, the returned text equals none of the expected messages, so a missing
// refusal shows as a mismatch.
QString failure(const std::function<void()>& run)
{
    try {
        run();
    } catch (const InputError& e) {
        return e.message();
    }
    return QStringLiteral("(kein Fehler)");
}

TEST(Generate, RefusalsInOrder)
{
    MatchRecord broken = four_duels();
    broken.rows[0].home_stats.fe += 1;
    MatchRecord six
        = make_record({ even_duel("A", "B", 140, 120), even_duel("C", "D", 140, 120), even_duel("E", "F", 140, 120),
            even_duel("G", "H", 140, 120), even_duel("I", "J", 140, 120), even_duel("K + L", "M", 140, 120) });
    struct Case {
        const char* what;
        std::function<void()> run;
        const char* message;
    };
    // Two rows combine two errors, and the message shows which check comes first: the level, then
    // the sums in the record, then the lanes. "ohne" in small letters is unknown, so level names
    // are case-sensitive. The lambdas refer to broken and six, which must outlive the table.
    const Case cases[] = {
        { "unknown level", [&] { generate(four_duels(), QStringLiteral("Mittel")); }, "Unbekannte Berichtslänge." },
        { "unknown level before the check", [&] { generate(broken, QStringLiteral("ohne")); },
            "Unbekannte Berichtslänge." },
        { "check before lanes", [&] { generate(broken, QStringLiteral("Normal"), { .lanes = 3 }); },
            "Statistiksummen stimmen nicht." },
        { "lane count", [&] { generate(four_duels(), QStringLiteral("Klein"), { .lanes = 3 }); },
            "Bahnanzahl muss 2, 4 oder 6 sein." },
        { "six on two lanes", [&] { generate(six, QStringLiteral("Normal"), { .lanes = 2 }); },
            "Sechsermannschaften spielen nicht auf zwei Bahnen." },
        { "best of a substitution",
            [&] {
                // Duel numbers start at 1, so 6 is the last duel, where "K + L" is a substitution.
                generate(six, QStringLiteral("Riesig"), { .personal_bests = { { 6, Side::home } } });
            },
            "Persönliche Bestleistung bei Auswechslung bitte separat erläutern." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(failure(c.run), QString::fromUtf8(c.message));
    }
}

TEST(Generate, OhneIsEmptyWithoutAnyCheck)
{
    // Five is not an allowed lane count, so the empty result shows that OHNE returns before the
    // options are looked at.
    EXPECT_EQ(generate(MatchRecord {}, QStringLiteral("OHNE"), { .lanes = 5 }), QString());
    EXPECT_EQ(generate(four_duels(), QStringLiteral("OHNE")), QString());
}

TEST(Generate, VariantsOnMatchdayThree)
{
    // The first two duels both end 540:520, yet their sentences differ: the wording depends on the
    // duel as well as on the match day. In HonourPoint the first duel gets this second wording on
    // day 4.
    const MatchRecord plain = four_duels();
    const QString text = generate(plain);
    EXPECT_TRUE(text.contains(QStringLiteral("A. Eins behielt gegen B. Eins mit 540:520 Holz")));
    EXPECT_TRUE(text.contains(QStringLiteral("B. Zwei brachte 520 Holz auf die Anzeige")));

    // With equal pins in each set the winner already leads 3:0 after three sets. Such duels get
    // sentences about an early decision, unlike a 3:1 that still stood at 2:1 before the last set.
    const MatchRecord early
        = make_record({ even_duel("A. Eins", "B. Eins", 140, 130), even_duel("A. Zwei", "B. Zwei", 140, 130),
            even_duel("A. Drei", "B. Drei", 128, 130), even_duel("A. Vier", "B. Vier", 128, 130) });
    const QString early_text = generate(early);
    EXPECT_TRUE(
        early_text.contains(QStringLiteral("Für B. Eins war der Punkt gegen A. Eins nach drei Bahnen verloren")));
    EXPECT_TRUE(early_text.contains(
        QStringLiteral("A. Zwei ließ gegen B. Zwei bereits in den ersten drei Sätzen nichts liegen")));
}

TEST(Generate, StoredSetPointsAreNormalised)
{
    // Each side wins two sets and 500 pins, so the point is halved. Two further home wins, one
    // guest win and the two extra points for more pins give 4,5:1,5.
    DuelSpec shared = sets("A. Eins", "B. Eins", { 150, 100, 150, 100 }, { 100, 150, 100, 150 });
    shared.sp = QStringLiteral("2,0:2,0");
    MatchRecord r = make_record({ shared, even_duel("A. Zwei", "B. Zwei", 140, 130),
        even_duel("A. Drei", "B. Drei", 128, 130), even_duel("A. Vier", "B. Vier", 140, 130) });
    r.mp = QStringLiteral("4,5:1,5");
    const QString text = generate(r);
    EXPECT_TRUE(text.contains(
        QStringLiteral("A. Eins und B. Eins teilten bei 500:500 Holz und 2:2 Sätzen den Mannschaftspunkt.")));
    EXPECT_FALSE(text.contains(QStringLiteral("2,0")));
    // The value stays the same and only gains a zero, so this tests the printing alone: 4,50 must
    // come out as 4,5.
    r.mp = QStringLiteral("4,50:1,50");
    EXPECT_TRUE(generate(r).contains(QStringLiteral("Am Ende stand ein 4,5:1,5 bei")));
    EXPECT_TRUE(generate(r, QStringLiteral("Klein")).contains(QStringLiteral("Am Ende stand ein 4,5:1,5 bei")));
}

TEST(Generate, SetLinesOfGrossAndRiesig)
{
    const MatchRecord r = make_record(
        { sets("A. Eins", "B. Eins", { 133, 130, 125, 140 }, FLAT), even_duel("A. Zwei", "B. Zwei", 140, 130),
            even_duel("A. Drei", "B. Drei", 120, 130), even_duel("A. Vier", "B. Vier", 140, 130) });
    const QString gross = generate(r, QStringLiteral("Groß"));
    EXPECT_TRUE(gross.contains(QStringLiteral(" Satz 1: 133:130 Holz. Satz 2: 130:130 Holz.")));
    // In this report Groß stops after the second set and leaves out the split of the pins, which
    // only Riesig is expected to show.
    EXPECT_FALSE(gross.contains(QStringLiteral("Satz 3")));
    EXPECT_FALSE(gross.contains(QStringLiteral("(Volle")));
    const QString riesig = generate(r, QStringLiteral("Riesig"));
    // Four duels with four sets each give 16 set lines. The split must add up to the pins of its
    // set: 84 + 41 = 125 and 87 + 43 = 130.
    EXPECT_EQ(riesig.count(QStringLiteral(" Holz (Volle ")), 16);
    EXPECT_TRUE(riesig.contains(QStringLiteral(" Satz 3: 125:130 Holz (Volle 84:87, Abräumen 41:43, Fehler 1:1).")));
    EXPECT_FALSE(generate(r).contains(QStringLiteral("Satz 1")));
}

// The home team wins just the first duel, so the match ends 1:5. Days 1 and 5 have their own
// sentence with "Ehrenpunkt"; the other days use an ordinary duel sentence and add one about the
// only point.
TEST(Generate, HonourPoint)
{
    struct Case {
        const char* day;
        const char* sentence;
    };
    const Case cases[] = {
        { "1", "A. Eins holte gegen B. Eins bei 540:520 Holz mit 3:1 Sätzen den Ehrenpunkt." },
        { "5", "Mit 540 Holz und 3:1 Sätzen sicherte sich A. Eins den Ehrenpunkt gegen B. Eins (520)." },
        { "6",
            "A. Eins setzte sich gegen B. Eins mit 540:520 Holz und 3:1 Sätzen durch. Damit holte A. Eins den einzigen "
            "Mannschaftspunkt für die Gastgeber." },
        { "2",
            "B. Eins zog gegen A. Eins mit 520:540 Holz und 1:3 Sätzen den Kürzeren. Damit holte A. Eins den einzigen "
            "Mannschaftspunkt für die Gastgeber." },
        { "3",
            "A. Eins behielt gegen B. Eins mit 540:520 Holz und 3:1 Sätzen die Oberhand. Damit holte A. Eins den "
            "einzigen Mannschaftspunkt für die Gastgeber." },
        { "4",
            "B. Eins brachte 520 Holz auf die Anzeige, musste den Mannschaftspunkt aber A. Eins überlassen (540 Holz, "
            "3:1 Sätze). Damit holte A. Eins den einzigen Mannschaftspunkt für die Gastgeber." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        const MatchRecord r
            = make_record({ sets("A. Eins", "B. Eins", LOST_FIRST, FLAT), even_duel("A. Zwei", "B. Zwei", 120, 140),
                              even_duel("A. Drei", "B. Drei", 120, 140), even_duel("A. Vier", "B. Vier", 120, 140) },
                QString::fromUtf8(c.day));
        ASSERT_EQ(r.mp, QStringLiteral("1:5"));
        const QString text = generate(r, QStringLiteral("Normal"), { .lanes = 2 });
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.sentence))) << text.toStdString();
        // Both phrases are counted together, so a text that uses both of them or repeats one
        // fails.
        EXPECT_EQ(
            text.count(QStringLiteral("Ehrenpunkt")) + text.count(QStringLiteral("einzigen Mannschaftspunkt")), 1);
    }
}

TEST(Generate, BonusNoteReplacesBestSentence)
{
    DuelSpec with_bonus = even_duel("A. Eins", "B. Eins", 140, 130);
    // A bonus in one set of one player is enough to swap the closing sentence for the whole match.
    with_bonus.away_bonus = { 0, 2, 0, 0 };
    const MatchRecord r = make_record({ with_bonus, even_duel("A. Zwei", "B. Zwei", 145, 130),
        even_duel("A. Drei", "B. Drei", 128, 130), even_duel("A. Vier", "B. Vier", 140, 130) });
    const QString text = generate(r);
    EXPECT_FALSE(text.contains(QStringLiteral("Das höchste Einzelergebnis")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n\nDie ausgewiesenen Holzwerte enthalten die im Spielbericht vermerkten "
                                             "Bonuskegel.")));
    const MatchRecord plain
        = make_record({ even_duel("A. Eins", "B. Eins", 140, 130), even_duel("A. Zwei", "B. Zwei", 145, 130),
            even_duel("A. Drei", "B. Drei", 128, 130), even_duel("A. Vier", "B. Vier", 140, 130) });
    EXPECT_TRUE(
        generate(plain).endsWith(QStringLiteral("\n\nDas höchste Einzelergebnis erzielte A. Zwei mit 580 Holz.")));
    // Three players reach 4 x 140 = 560. They are named in duel order, with home players and
    // guests in one list.
    const MatchRecord tie
        = make_record({ even_duel("A. Eins", "B. Eins", 140, 130), even_duel("A. Zwei", "B. Zwei", 130, 140),
            even_duel("A. Drei", "B. Drei", 128, 130), even_duel("A. Vier", "B. Vier", 140, 130) });
    EXPECT_TRUE(generate(tie).endsWith(QStringLiteral(
        "\n\nDas höchste Einzelergebnis teilten sich A. Eins und B. Zwei und A. Vier mit jeweils 560 Holz.")));
}

TEST(Generate, KleinAssembly)
{
    // 151 + 3 x 150 = 601 passes the mark of 600, and the zeros make the player free of errors, so
    // both facts are told. A 5:1 with only 20 pins between the teams is called neither "knapp" nor
    // "deutlich".
    DuelSpec star = sets("A. Beispiel", "B. Eins", { 151, 150, 150, 150 }, { 146, 145, 145, 145 });
    star.home_fe = { 0, 0, 0, 0 };
    const MatchRecord example = make_record({ star, even_duel("A. Zwei", "B. Zwei", 131, 130),
        even_duel("A. Drei", "B. Drei", 131, 130), even_duel("A. Vier", "B. Vier", 130, 132) });
    ASSERT_EQ(example.mp, QStringLiteral("5:1"));
    ASSERT_EQ(example.result, QStringLiteral("2169:2149"));
    EXPECT_EQ(generate(example, QStringLiteral("Klein")),
        QStringLiteral("Heimverein setzte sich zu Hause gegen Gastverein durch. Am Ende stand ein 5:1 bei 2169:2149 "
                       "Holz. A. Beispiel übertraf mit 601 Holz die 600er-Marke; A. Beispiel blieb über alle 120 "
                       "Wurf fehlerfrei."));

    // The best players have 4 x 149 = 596 and miss 600, and the bonus suppresses the sentence on
    // the best result. Klein leaves out the bonus note as well, so just the two opening sentences
    // remain.
    DuelSpec with_bonus = even_duel("A. Eins", "B. Eins", 149, 120);
    with_bonus.home_bonus = { 1, 0, 0, 0 };
    const MatchRecord bare = make_record({ with_bonus, even_duel("A. Zwei", "B. Zwei", 149, 120),
        even_duel("A. Drei", "B. Drei", 149, 120), even_duel("A. Vier", "B. Vier", 140, 120) });
    EXPECT_EQ(generate(bare, QStringLiteral("Klein")),
        QStringLiteral("Heimverein setzte sich zu Hause deutlich gegen Gastverein durch. Am Ende stand ein 6:0 bei "
                       "2348:1920 Holz."));

    const MatchRecord best_only
        = make_record({ even_duel("A. Eins", "B. Eins", 149, 120), even_duel("A. Zwei", "B. Zwei", 149, 120),
            even_duel("A. Drei", "B. Drei", 149, 120), even_duel("A. Vier", "B. Vier", 140, 120) });
    EXPECT_EQ(generate(best_only, QStringLiteral("Klein")),
        QStringLiteral("Heimverein setzte sich zu Hause deutlich gegen Gastverein durch. Am Ende stand ein 6:0 bei "
                       "2348:1920 Holz. Das höchste Einzelergebnis teilten sich A. Eins und A. Zwei und A. Drei mit "
                       "jeweils 596 Holz."));

    // The first two duels stand at 1100:1000 and the last two at 1000:1020, so the lead shrinks
    // from 100 to 80. This sentence takes the place of the one on the best result.
    const MatchRecord story = make_record({ even_duel("A", "B", 140, 125), even_duel("C", "D", 135, 125),
        even_duel("E", "F", 120, 130), even_duel("G", "H", 130, 125) });
    EXPECT_EQ(generate(story, QStringLiteral("Klein")),
        QStringLiteral(
            "Heimverein setzte sich zu Hause deutlich gegen Gastverein durch. Am Ende stand ein 5:1 bei 2100:2020 "
            "Holz. Die unterlegene Mannschaft holte zum Abschluss noch 20 Holz auf, blieb im "
            "Gesamtergebnis aber 80 Holz zurück."));
}

// The points follow from the duels plus two for the higher pin total, or one each when the totals
// are equal. In the second row G and H share the sets 2:2, but H has 522 pins to 521 and wins. The
// duels are then 2:2, and 2107:2082 pins make it 4:2.
TEST(Generate, VerdictWords)
{
    struct Case {
        const char* what;
        std::vector<DuelSpec> duels;
        const char* intro;
    };
    const Case cases[] = {
        { "six duels, 7:1, 150 pins",
            { even_duel("A", "B", 135, 130), even_duel("C", "D", 135, 130), even_duel("E", "F", 135, 130),
                even_duel("G", "H", 135, 130), even_duel("I", "J", 150, 130),
                sets("K", "L", FLAT, { 130, 130, 130, 140 }) },
            "Heimverein setzte sich zu Hause deutlich gegen Gastverein durch. Am Ende stand ein 7:1 bei 3280:3130 "
            "Holz." },
        { "four duels, 4:2, 25 pins",
            { sets("A", "B", { 140, 140, 140, 142 }, FLAT), even_duel("C", "D", 125, 130),
                even_duel("E", "F", 131, 130), sets("G", "H", { 130, 130, 130, 131 }, { 132, 130, 130, 130 }) },
            "Heimverein setzte sich zu Hause knapp gegen Gastverein durch. Am Ende stand ein 4:2 bei 2107:2082 Holz." },
        { "away, 1:5, 160 pins",
            { even_duel("A", "B", 140, 130), even_duel("C", "D", 100, 130), even_duel("E", "F", 120, 130),
                even_duel("G", "H", 120, 130) },
            "Heimverein unterlag zu Hause deutlich gegen Gastverein. Die Partie endete mit 1:5 und 1920:2080 Holz." },
        { "away, 2:4, 3 pins",
            { sets("A", "B", { 131, 130, 130, 130 }, FLAT), sets("C", "D", { 131, 130, 130, 130 }, FLAT),
                even_duel("E", "F", 129, 130), sets("G", "H", { 130, 130, 130, 129 }, FLAT) },
            "Heimverein unterlag zu Hause knapp gegen Gastverein. Die Partie endete mit 2:4 und 2077:2080 Holz." },
        { "draw",
            { even_duel("A", "B", 140, 130), even_duel("C", "D", 130, 140), even_duel("E", "F", 131, 130),
                even_duel("G", "H", 130, 131) },
            "Heimverein und Gastverein teilten sich bei 3:3 die Punkte (2124:2124 Holz)." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MatchRecord r = make_record(c.duels);
        // Only the text before the first line break is compared, so the duel paragraphs play no
        // part.
        EXPECT_EQ(generate(r).section(QLatin1Char('\n'), 0, 0), QString::fromUtf8(c.intro)) << r.mp.toStdString();
    }
}

TEST(Generate, FourDuelsOnTwoLanes)
{
    // The lead runs from 40 pins after 560:520 to 20 after 500:520 and to level pins after another
    // 500:520, while the points go 1:0, 1:1, 1:2.
    const MatchRecord r
        = make_record({ even_duel("A. Eins", "B. Eins", 140, 130), even_duel("A. Zwei", "B. Zwei", 125, 130),
                          even_duel("A. Drei", "B. Drei", 125, 130), even_duel("A. Vier", "B. Vier", 150, 130) },
            QStringLiteral("6"));
    const QStringList paragraphs = generate(r, QStringLiteral("Normal"), { .lanes = 2 }).split(QStringLiteral("\n\n"));
    // On two lanes each duel gets its own paragraph, between the opening and one closing
    // paragraph. The ASSERT protects the indexes used below.
    ASSERT_EQ(paragraphs.size(), 6);
    EXPECT_EQ(paragraphs[1],
        QStringLiteral("Bereits vor dem letzten Durchgang stand A. Eins gegen B. Eins als Sieger fest (560:520 Holz, "
                       "4:0 Sätze). Nach "
                       "diesem Auftakt lag Heimverein bei 1:0 Mannschaftspunkten und 40 Holz Vorsprung."));
    EXPECT_TRUE(paragraphs[2].endsWith(
        QStringLiteral("Der Zwischenstand lautete nun 1:1; für Heimverein standen 20 Holz Vorsprung zu Buche.")));
    EXPECT_TRUE(paragraphs[3].endsWith(
        QStringLiteral("Nach diesem Auftakt lag Heimverein bei 1:2 Mannschaftspunkten und Holzgleichstand.")));
    // After the last duel the final result is known, so no interim standing may follow.
    EXPECT_FALSE(paragraphs[4].contains(QStringLiteral("Zwischenstand")));
    EXPECT_FALSE(paragraphs[4].contains(QStringLiteral("Auftakt")));
}

// Wording varies between duels and days, but it must come from the input alone. A random choice or
// state kept between calls would break this test and the exact sentences in the others.
TEST(Generate, SameInputSameText)
{
    const MatchRecord r = four_duels();
    for (const QString& level : LEVELS) {
        SCOPED_TRACE(level.toStdString());
        EXPECT_EQ(generate(r, level, { .personal_bests = { { 1, Side::home } } }),
            generate(r, level, { .personal_bests = { { 1, Side::home } } }));
    }
}

} // namespace
} // namespace tarvo::editorial
