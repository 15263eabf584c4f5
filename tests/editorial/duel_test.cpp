/*
 * Fixes the German sentences that describe a single duel. Each case builds a row from the pins of
 * four sets and compares the complete text returned by duel. The course of the sets selects the
 * kind of sentence, the variant number selects among wordings of that kind, and two flags add
 * details on the last set and on single sets. Since whole texts are compared, a changed word, an
 * altered order of sentences or swapped numbers shows up at once.
 */
#include "editorial/editorial.h"

#include "record_builder.h"

#include <gtest/gtest.h>

namespace tarvo::editorial {
namespace {

using test::DuelSpec;

// Takes the pins first so that the names can be left out; test::sets expects the names first.
DuelSpec sets(std::array<int, 4> h, std::array<int, 4> a, const char* home = "A. Heim", const char* away = "B. Gast")
{
    return test::sets(home, away, h, a);
}

// Goes through make_record, which works out totals and set points from the set pins, so cases need
// not state them. The row is returned by value because the record itself ends with this statement.
StarterRow row_of(const DuelSpec& d)
{
    return test::make_record({ d }).rows[0];
}

using test::FLAT;
using test::LOST_FIRST;

// There are six plain wordings, and higher variants start over: 6 reads like 0 and 9 like 3. Some
// wordings begin with the loser, and then pins and sets are turned round as well, as in 520:540
// and 1:3 for variant 2.
TEST(Duel, PlainSentencesByVariant)
{
    struct Case {
        int variant;
        const char* text;
    };
    const Case cases[] = {
        { 0, "A. Heim setzte sich gegen B. Gast mit 540:520 Holz und 3:1 Sätzen durch." },
        { 1, "A. Heim holte gegen B. Gast bei 540:520 Holz mit 3:1 Sätzen den Mannschaftspunkt." },
        { 2, "B. Gast zog gegen A. Heim mit 520:540 Holz und 1:3 Sätzen den Kürzeren." },
        { 3, "A. Heim behielt gegen B. Gast mit 540:520 Holz und 3:1 Sätzen die Oberhand." },
        { 4,
            "B. Gast brachte 520 Holz auf die Anzeige, musste den Mannschaftspunkt aber A. Heim überlassen (540 Holz, "
            "3:1 Sätze)." },
        { 5, "Mit 540 Holz und 3:1 Sätzen sicherte sich A. Heim den Punkt gegen B. Gast (520)." },
        { 6, "A. Heim setzte sich gegen B. Gast mit 540:520 Holz und 3:1 Sätzen durch." },
        { 9, "A. Heim behielt gegen B. Gast mit 540:520 Holz und 3:1 Sätzen die Oberhand." },
    };
    // The home side plays 120, 140, 140, 140 against four times 130. It is 2:1 ahead after three
    // sets, not yet decided and not close, so none of the special sentences applies.
    const StarterRow row = row_of(sets(LOST_FIRST, FLAT));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        EXPECT_EQ(duel(row, false, false, c.variant), QString::fromUtf8(c.text));
    }
    // In variant 0 a home defeat has a wording of its own that keeps the home player in front,
    // with 520:540 in that order.
    EXPECT_EQ(duel(row_of(sets(FLAT, LOST_FIRST)), false, false, 0),
        QStringLiteral("A. Heim musste sich B. Gast mit 520:540 Holz und 1:3 Sätzen geschlagen geben."));
    // Variant 1 begins with the winner, so for the same defeat the guest comes first and the
    // numbers read 540:520.
    EXPECT_EQ(duel(row_of(sets(FLAT, LOST_FIRST)), false, false, 1),
        QStringLiteral("B. Gast holte gegen A. Heim bei 540:520 Holz mit 3:1 Sätzen den Mannschaftspunkt."));
}

// Special courses replace the plain wording. With at least 2.5 set points after three sets the
// duel is decided, since the opponent can reach 1.5 at most; these sentences repeat after four
// variants. Winning 2:2 after trailing 0:2 is told as a comeback, even if only 2 pins separate the
// players. Any other 2:2 win counts as narrow up to 5 pins, and 6 pins fall back to the plain
// wording.
TEST(Duel, CourseOfTheSets)
{
    struct Case {
        const char* what;
        DuelSpec shape;
        int variant;
        const char* text;
    };
    // Winning with fewer pins, as in 540:548, adds an explanation after the main sentence, whether
    // that is plain or tells of an early decision. A + in either name takes precedence over these
    // forms: the 4:0 against B. Gast + D. Neu is not told as an early decision, because the total
    // belongs to two people. A level duel of 500:500 pins and 2:2 sets has no winner and uses the
    // sentence about the shared point.
    const Case cases[] = {
        { "4:0, index 0", sets({ 140, 140, 140, 140 }, FLAT), 0,
            "A. Heim ließ gegen B. Gast bereits in den ersten drei Sätzen nichts liegen und gewann mit 560:520 Holz." },
        { "4:0, variant 4 is index 0", sets({ 140, 140, 140, 140 }, FLAT), 4,
            "A. Heim ließ gegen B. Gast bereits in den ersten drei Sätzen nichts liegen und gewann mit 560:520 Holz." },
        { "2.5 after three sets, index 0", sets({ 140, 140, 130, 110 }, { 120, 120, 130, 130 }), 0,
            "A. Heim sicherte den Punkt gegen B. Gast schon nach drei Sätzen (520:500 Holz)." },
        { "4:0, index 1", sets({ 140, 140, 140, 140 }, FLAT), 1,
            "A. Heim hatte den Mannschaftspunkt gegen B. Gast schon nach drei Bahnen sicher und beendete die Partie "
            "mit "
            "560:520 Holz." },
        { "4:0, index 2", sets({ 140, 140, 140, 140 }, FLAT), 2,
            "Bereits vor dem letzten Durchgang stand A. Heim gegen B. Gast als Sieger fest (560:520 Holz, 4:0 "
            "Sätze)." },
        { "4:0, index 3", sets({ 140, 140, 140, 140 }, FLAT), 3,
            "Für B. Gast war der Punkt gegen A. Heim nach drei Bahnen verloren; am Ende standen 520:560 Holz." },
        { "away 4:0, index 3", sets(FLAT, { 140, 140, 140, 140 }), 3,
            "Für A. Heim war der Punkt gegen B. Gast nach drei Bahnen verloren; am Ende standen 520:560 Holz." },
        { "3:1 after losing the first set stays plain", sets(LOST_FIRST, FLAT), 3,
            "A. Heim behielt gegen B. Gast mit 540:520 Holz und 3:1 Sätzen die Oberhand." },
        { "2:2 on pins after 0:2", sets({ 120, 120, 150, 150 }, FLAT), 0,
            "A. Heim lag nach zwei Sätzen mit 0:2 zurück, gewann aber beide verbleibenden Bahnen und holte mit 540:520 "
            "Holz noch den Mannschaftspunkt gegen B. Gast." },
        { "2:2 by 2 pins after 0:2", sets({ 128, 128, 133, 133 }, FLAT), 0,
            "A. Heim lag nach zwei Sätzen mit 0:2 zurück, gewann aber beide verbleibenden Bahnen und holte mit 522:520 "
            "Holz noch den Mannschaftspunkt gegen B. Gast." },
        { "2:2 by 2 pins", sets({ 133, 125, 133, 125 }, { 130, 128, 130, 126 }), 0,
            "Bei jeweils zwei gewonnenen Sätzen trennten A. Heim und B. Gast am Ende nur 2 Holz. Mit 516:514 ging der "
            "Mannschaftspunkt an A. Heim." },
        { "2:2 by 5 pins for the guests", sets({ 130, 128, 130, 126 }, { 133, 125, 136, 125 }), 1,
            "Bei jeweils zwei gewonnenen Sätzen trennten B. Gast und A. Heim am Ende nur 5 Holz. Mit 519:514 ging der "
            "Mannschaftspunkt an B. Gast." },
        { "2:2 by 6 pins stays plain", sets({ 133, 125, 137, 125 }, { 130, 128, 130, 126 }), 3,
            "A. Heim behielt gegen B. Gast mit 520:514 Holz und 2:2 Sätzen die Oberhand." },
        { "fewer pins", sets({ 90, 150, 150, 150 }, { 137, 137, 137, 137 }), 0,
            "A. Heim setzte sich gegen B. Gast mit 540:548 Holz und 3:1 Sätzen durch. Trotz weniger Gesamtholz setzte "
            "sich "
            "A. Heim über die Satzpunkte durch." },
        { "fewer pins, early decision", sets({ 150, 150, 150, 90 }, { 137, 137, 137, 137 }), 2,
            "Bereits vor dem letzten Durchgang stand A. Heim gegen B. Gast als Sieger fest (540:548 Holz, 3:1 Sätze). "
            "Trotz weniger Gesamtholz setzte sich A. Heim über die Satzpunkte durch." },
        { "substitution with fewer pins", sets({ 90, 150, 150, 150 }, { 137, 137, 137, 137 }, "A. Heim + C. Neu"), 0,
            "Bei A. Heim + C. Neu (540) gegen B. Gast (548) ging der Mannschaftspunkt mit 3:1 Sätzen an A. Heim + C. "
            "Neu. "
            "Hier entschied die höhere Zahl gewonnener Sätze trotz weniger Gesamtholz." },
        { "substitution of the loser", sets({ 140, 140, 140, 140 }, FLAT, "A. Heim", "B. Gast + D. Neu"), 3,
            "Bei A. Heim (560) gegen B. Gast + D. Neu (520) ging der Mannschaftspunkt mit 4:0 Sätzen an A. Heim." },
        { "shared", sets({ 150, 100, 150, 100 }, { 100, 150, 100, 150 }), 5,
            "A. Heim und B. Gast teilten bei 500:500 Holz und 2:2 Sätzen den Mannschaftspunkt." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both flags are off, so the text holds only the main sentence and, where needed, the
        // explanation about fewer pins.
        EXPECT_EQ(duel(row_of(c.shape), false, false, c.variant), QString::fromUtf8(c.text));
    }
}

TEST(Duel, SharedPointKeepsStoredSetPoints)
{
    DuelSpec d = sets({ 150, 100, 150, 100 }, { 100, 150, 100, 150 });
    // The set points are shown as the row stores them: 2,0:2,0 must not be rewritten as 2:2. Other
    // sentences format the numbers themselves.
    d.sp = QStringLiteral("2,0:2,0");
    EXPECT_EQ(duel(row_of(d)),
        QStringLiteral("A. Heim und B. Gast teilten bei 500:500 Holz und 2,0:2,0 Sätzen den Mannschaftspunkt."));
}

// The detailed form adds up to three parts in a fixed order: whether the point was still open
// before the fourth set, how that set stood after the full pins, and the sets with their pins. A
// duel decided after three sets gets neither of the first two.
TEST(Duel, DetailedAndExhaustive)
{
    struct Case {
        const char* what;
        DuelSpec shape;
        // False lists only the close sets, where a difference of 3 pins still counts and 5 does
        // not. True lists all four with full pins, clearing pins and errors.
        bool exhaustive;
        const char* text;
    };
    DuelSpec bonus_fourth = sets({ 133, 125, 133, 127 }, { 130, 128, 130, 130 });
    // The pins are the same as in the shared case, but the fourth set now contains a bonus. Full
    // and clearing pins alone no longer explain its result, so the sentence on that set is left
    // out.
    bonus_fourth.home_bonus = { 0, 0, 0, 1 };
    // Clearing pins here are a third of the set, rounded down. In the first case the fourth set of
    // 125:126 splits into 84 + 41 and 84 + 42, so both are level after the full pins. With 127:130
    // it is 85:87, a gap of 2 that is still mentioned. With 140:130 it is 94:87, and the sentence
    // is dropped.
    const Case cases[] = {
        { "open at 2:1, level after the full pins", sets({ 133, 125, 133, 125 }, { 130, 128, 130, 126 }), false,
            "Bei jeweils zwei gewonnenen Sätzen trennten A. Heim und B. Gast am Ende nur 2 Holz. Mit 516:514 ging der "
            "Mannschaftspunkt an A. Heim. Vor den letzten 30 Wurf war der Mannschaftspunkt bei 2:1 Sätzen noch offen. "
            "Im "
            "vierten Satz waren beide nach den Vollen gleichauf; das abschließende Abräumen endete 41:42. Satz 1: "
            "133:130 "
            "Holz. Satz 2: 125:128 Holz. Satz 3: 133:130 Holz. Satz 4: 125:126 Holz." },
        { "shared, two pins apart after the full pins", sets({ 133, 125, 133, 127 }, { 130, 128, 130, 130 }), false,
            "A. Heim und B. Gast teilten bei 518:518 Holz und 2:2 Sätzen den Mannschaftspunkt. Vor den letzten 30 Wurf "
            "war der Mannschaftspunkt bei 2:1 Sätzen noch offen. Im vierten Satz lagen nach den Vollen nur 2 Holz "
            "zwischen "
            "beiden; im abschließenden Abräumen folgten 42:43 Holz. Satz 1: 133:130 Holz. Satz 2: 125:128 Holz. Satz "
            "3: "
            "133:130 Holz. Satz 4: 127:130 Holz." },
        { "bonus in the fourth set", bonus_fourth, false,
            "A. Heim und B. Gast teilten bei 518:518 Holz und 2:2 Sätzen den Mannschaftspunkt. Vor den letzten 30 Wurf "
            "war der Mannschaftspunkt bei 2:1 Sätzen noch offen. Satz 1: 133:130 Holz. Satz 2: 125:128 Holz. Satz 3: "
            "133:130 Holz. Satz 4: 127:130 Holz." },
        { "open at 1,5:1,5, only close sets", sets({ 133, 130, 125, 140 }, FLAT), false,
            "A. Heim setzte sich gegen B. Gast mit 528:520 Holz und 2,5:1,5 Sätzen durch. Vor den letzten 30 Wurf war "
            "der "
            "Mannschaftspunkt bei 1,5:1,5 Sätzen noch offen. Satz 1: 133:130 Holz. Satz 2: 130:130 Holz." },
        { "decided early: no open sentence, no close set", sets({ 140, 140, 140, 140 }, FLAT), false,
            "A. Heim ließ gegen B. Gast bereits in den ersten drei Sätzen nichts liegen und gewann mit 560:520 Holz." },
        { "every set with its numbers", sets(LOST_FIRST, FLAT), true,
            "A. Heim setzte sich gegen B. Gast mit 540:520 Holz und 3:1 Sätzen durch. Vor den letzten 30 Wurf war der "
            "Mannschaftspunkt bei 2:1 Sätzen noch offen. Satz 1: 120:130 Holz (Volle 80:87, Abräumen 40:43, Fehler "
            "1:1). "
            "Satz 2: 140:130 Holz (Volle 94:87, Abräumen 46:43, Fehler 1:1). Satz 3: 140:130 Holz (Volle 94:87, "
            "Abräumen "
            "46:43, Fehler 1:1). Satz 4: 140:130 Holz (Volle 94:87, Abräumen 46:43, Fehler 1:1)." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Details are always on and the variant stays 0, so the cases differ only in the course of
        // the sets and in the exhaustive flag.
        EXPECT_EQ(duel(row_of(c.shape), true, c.exhaustive, 0), QString::fromUtf8(c.text));
    }
}

} // namespace
} // namespace tarvo::editorial
