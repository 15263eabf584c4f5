/*
 * Tests the building blocks of a match report: the starter's name without pins, the split of a
 * duel's point, the grouping of duels that run together, and the list of notable results. Name and
 * points are read from single rows, grouping needs only numbers, and highlights walks over a whole
 * record. Input that cannot be right, such as an odd number of lanes, has to end in an InputError
 * with an exact German message.
 */
#include "editorial/editorial.h"

#include "core/errors.h"
#include "record_builder.h"

#include <gtest/gtest.h>

namespace tarvo::editorial {
namespace {

using test::even_duel;
using test::make_record;

// A number at the very end is dropped, together with a following (B). A number inside the name
// stays, as in the case with 12 before Meier, and a trailing blank after the number is enough to
// leave the field untouched.
TEST(Name, RemovesTrailingPins)
{
    struct Case {
        const char* field;
        const char* name;
    };
    const Case cases[] = {
        { "A. Beispiel 587", "A. Beispiel" },
        { "A. Beispiel + B. Probe 512 (B)", "A. Beispiel + B. Probe" },
        { "A. Beispiel 600 (B)", "A. Beispiel" },
        { "A. Beispiel", "A. Beispiel" },
        { "A. Beispiel 12 Meier", "A. Beispiel 12 Meier" },
        { "A. Beispiel 587 ", "A. Beispiel 587 " },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        StarterRow row;
        row.home = QString::fromUtf8(c.field);
        // Both sides hold the same text so that each case checks the home and the away field at
        // once.
        row.away = row.home;
        EXPECT_EQ(name(row, Side::home), QString::fromUtf8(c.name));
        EXPECT_EQ(name(row, Side::away), QString::fromUtf8(c.name));
    }
}

// The higher number of set points takes the whole point, and total pins count only when these are
// level. So 1,5:2,5 goes to the guests despite 600:500 pins, whereas 2:2 goes to the home side
// with 541:540. If pins are level too, each side gets 0.5. Set points may be written with or
// without a decimal comma.
TEST(Points, SetPointsThenPins)
{
    struct Case {
        const char* sp;
        int home_total;
        int away_total;
        DuelPoints expected;
    };
    const Case cases[] = {
        { "2:2", 540, 540, { 0.5, 0.5 } },
        { "2:2", 541, 540, { 1, 0 } },
        { "2,0:2,0", 530, 540, { 0, 1 } },
        { "1,5:2,5", 600, 500, { 0, 1 } },
        { "3:1", 500, 600, { 1, 0 } },
        { "4:0", 500, 500, { 1, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sp);
        StarterRow row;
        row.sp = QString::fromUtf8(c.sp);
        row.home_total = c.home_total;
        row.away_total = c.away_total;
        EXPECT_EQ(points(row), c.expected);
    }
}

// Writes groups as one line so that a case can state its expectation as text, for example
// "Startpaarung [1, 2] | Schlusspaarung [3, 4]".
QString describe(const std::vector<Group>& groups)
{
    QStringList parts;
    for (const Group& g : groups) {
        QStringList positions;
        // Positions are stored from 0 but shown from 1, as a reader counts the duels.
        for (const int p : g.positions)
            positions.append(QString::number(p + 1));
        parts.append(g.label + QStringLiteral(" [") + positions.join(QStringLiteral(", ")) + QLatin1Char(']'));
    }
    return parts.join(QStringLiteral(" | "));
}

// Each duel takes two lanes, so 2, 4 or 6 lanes put one, two or three duels side by side; four
// duels on six lanes leave a last group of one. Without lanes, the duration decides for four
// duels: 211 minutes means single duels, 210 means pairs. A known number of lanes overrides the
// duration, as 215 minutes on four lanes still gives pairs. With neither value, pairs are assumed.
TEST(Grouping, LanesAndDuration)
{
    struct Case {
        int count;
        std::optional<int> duration;
        std::optional<int> lanes;
        const char* groups;
    };
    const Case cases[] = {
        { 4, {}, 2, "Duell 1 [1] | Duell 2 [2] | Duell 3 [3] | Duell 4 [4]" },
        { 4, {}, 4, "Startpaarung [1, 2] | Schlusspaarung [3, 4]" },
        { 4, {}, 6, "Startformation [1, 2, 3] | Schlussformation [4]" },
        { 6, {}, 4, "Startpaarung [1, 2] | Mittelpaarung [3, 4] | Schlusspaarung [5, 6]" },
        { 6, {}, 6, "Startformation [1, 2, 3] | Schlussformation [4, 5, 6]" },
        { 4, 215, {}, "Duell 1 [1] | Duell 2 [2] | Duell 3 [3] | Duell 4 [4]" },
        { 4, 211, {}, "Duell 1 [1] | Duell 2 [2] | Duell 3 [3] | Duell 4 [4]" },
        { 4, 210, {}, "Startpaarung [1, 2] | Schlusspaarung [3, 4]" },
        { 4, {}, {}, "Startpaarung [1, 2] | Schlusspaarung [3, 4]" },
        { 4, 215, 4, "Startpaarung [1, 2] | Schlusspaarung [3, 4]" },
        { 4, 100, 2, "Duell 1 [1] | Duell 2 [2] | Duell 3 [3] | Duell 4 [4]" },
        { 6, 300, {}, "Startpaarung [1, 2] | Mittelpaarung [3, 4] | Schlusspaarung [5, 6]" },
    };
    for (const Case& c : cases) {
        // In the trace, -1 stands for a value that was not given.
        SCOPED_TRACE(testing::Message() << c.count << " duels, duration " << c.duration.value_or(-1) << ", lanes "
                                        << c.lanes.value_or(-1));
        EXPECT_EQ(describe(grouping(c.count, c.duration, c.lanes)), QString::fromUtf8(c.groups));
    }
}

TEST(Grouping, RefusesImpossibleLanes)
{
    struct Case {
        int count;
        int lanes;
        const char* message;
    };
    // Two lanes are valid for four duels but not for six, which is why that case has a message of
    // its own.
    const Case cases[] = {
        { 4, 3, "Bahnanzahl muss 2, 4 oder 6 sein." },
        { 6, 3, "Bahnanzahl muss 2, 4 oder 6 sein." },
        { 4, 0, "Bahnanzahl muss 2, 4 oder 6 sein." },
        { 4, 8, "Bahnanzahl muss 2, 4 oder 6 sein." },
        { 6, 2, "Sechsermannschaften spielen nicht auf zwei Bahnen." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lanes);
        try {
            grouping(c.count, {}, c.lanes);
            ADD_FAILURE() << "no error";
        } catch (const InputError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

TEST(Highlights, BestsMarksAndErrorFreeGames)
{
    test::DuelSpec bonus600 = even_duel(QStringLiteral("A. Bonus"), QStringLiteral("B. Gast"), 150, 120);
    // Four sets of 150 make 600 pins, but with a bonus among them the expected list has no line
    // for this player.
    bonus600.home_bonus = { 2, 0, 0, 0 };
    test::DuelSpec exact600 = even_duel(QStringLiteral("C. Genau"), QStringLiteral("D. Gast"), 150, 120);
    exact600.away_fe = { 0, 0, 0, 0 };
    test::DuelSpec above600 = even_duel(QStringLiteral("E. Hoch"), QStringLiteral("F. Gast"), 151, 120);
    above600.home_fe = { 0, 0, 0, 0 };
    // Two names joined by + share one result of 604 pins without errors. Neither the mark nor the
    // error-free game may be credited to them, so this row adds nothing to the list.
    test::DuelSpec substitution
        = even_duel(QStringLiteral("G. Erster + H. Zweiter"), QStringLiteral("I. Gast"), 151, 120);
    substitution.home_fe = { 0, 0, 0, 0 };
    const MatchRecord record = make_record({ bonus600, exact600, above600, substitution });

    // Lines follow the order of the rows, with the mark before the error-free game for the same
    // player. Exactly 600 and more than 600 have different sentences.
    EXPECT_EQ(highlights(record),
        (QStringList {
            QStringLiteral("C. Genau erreichte genau 600 Holz."),
            QStringLiteral("D. Gast blieb über alle 120 Wurf fehlerfrei."),
            QStringLiteral("E. Hoch übertraf mit 604 Holz die 600er-Marke."),
            QStringLiteral("E. Hoch blieb über alle 120 Wurf fehlerfrei."),
        }));

    // Personal bests are named by position counted from 1 and by side: 2 away is D. Gast, 3 home
    // is E. Hoch. They are passed in reverse here, yet the lines keep the order of the record, and
    // each best comes before the player's other lines. A total of 480 shows that a best needs no
    // minimum.
    const QStringList with_best = highlights(record, { { 3, Side::home }, { 2, Side::away } });
    EXPECT_EQ(with_best,
        (QStringList {
            QStringLiteral("C. Genau erreichte genau 600 Holz."),
            QStringLiteral("D. Gast erzielte mit 480 Holz eine ausdrücklich bestätigte persönliche Bestleistung."),
            QStringLiteral("D. Gast blieb über alle 120 Wurf fehlerfrei."),
            QStringLiteral("E. Hoch erzielte mit 604 Holz eine ausdrücklich bestätigte persönliche Bestleistung."),
            QStringLiteral("E. Hoch übertraf mit 604 Holz die 600er-Marke."),
            QStringLiteral("E. Hoch blieb über alle 120 Wurf fehlerfrei."),
        }));
    try {
        // Position 4 is the row with two names. The total cannot be one person's best, so the
        // request is refused instead of being ignored.
        highlights(record, { { 4, Side::home } });
        ADD_FAILURE() << "no error";
    } catch (const InputError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Persönliche Bestleistung bei Auswechslung bitte separat erläutern."));
    }
}

} // namespace
} // namespace tarvo::editorial
