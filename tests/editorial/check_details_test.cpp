/*
 * Tests the consistency check of a match record by damaging a good one in a single respect at a
 * time. check_details compares set pins, their parts, the statistics and the set points with each
 * other and gathers what it finds into one InputError, joined by semicolons. The expected texts
 * are compared whole, so an additional, missing or reordered message fails the test.
 */
#include "editorial/editorial.h"

#include "core/errors.h"
#include "record_builder.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace tarvo::editorial {
namespace {

using reports::SetRecord;

// Four duels whose set pins, statistics and set points agree. In the first, 140 against 120 in
// each set gives 560:480 pins and 4:0 set points.
MatchRecord good_record()
{
    using test::even_duel;
    return test::make_record({ even_duel(QStringLiteral("A. Eins"), QStringLiteral("B. Eins"), 140, 120),
        even_duel(QStringLiteral("A. Zwei"), QStringLiteral("B. Zwei"), 120, 140),
        even_duel(QStringLiteral("A. Drei"), QStringLiteral("B. Drei"), 140, 120),
        even_duel(QStringLiteral("A. Vier"), QStringLiteral("B. Vier"), 140, 120) });
}

// The basis for the cases below: if the untouched record already raised a message, their expected
// texts would not show the effect of the change.
TEST(CheckDetails, PassesAConsistentRecord)
{
    EXPECT_NO_THROW(check_details(good_record()));
}

TEST(CheckDetails, CollectsEachMessageOnceInOrder)
{
    struct Case {
        const char* what;
        std::function<void(MatchRecord&)> change;
        const char* message;
    };
    // One change can break several sums. Raising a set from 140 to 141 pins disagrees with the
    // duel's total and with the set's own parts. Removing the fourth set leaves 420 of 560 pins,
    // and the statistics and the set points no longer add up either.
    const Case cases[] = {
        { "set pins off", [](MatchRecord& r) { r.rows[0].home_sets[0].holz += 1; },
            "Satzsummen stimmen nicht.; Satz-Teilsummen stimmen nicht." },
        { "three sets", [](MatchRecord& r) { r.rows[0].home_sets.pop_back(); },
            "Satzsummen stimmen nicht.; Statistiksummen stimmen nicht.; Summe der Satzpunkte stimmt nicht." },
        { "away clearing pins", [](MatchRecord& r) { r.rows[1].away_sets[2].abr += 1; },
            "Satz-Teilsummen stimmen nicht.; Statistiksummen stimmen nicht." },
        { "errors in statistics", [](MatchRecord& r) { r.rows[2].home_stats.fe += 1; },
            "Statistiksummen stimmen nicht." },
        { "bonus in statistics", [](MatchRecord& r) { r.rows[2].away_stats.bonus = 3; },
            "Statistiksummen stimmen nicht." },
        { "same fault in two rows",
            [](MatchRecord& r) {
                // Rows 0 and 3 break the same rule on different sides, but the message must appear
                // only once.
                r.rows[0].home_stats.volle += 1;
                r.rows[3].away_stats.abr -= 1;
            },
            "Statistiksummen stimmen nicht." },
        { "set point against set pins", [](MatchRecord& r) { r.rows[0].home_sets[1].sp = 0.5; },
            "Satzpunkte stimmen nicht mit Satzholz überein." },
        { "duel set points against sets", [](MatchRecord& r) { r.rows[0].sp = QStringLiteral("3:1"); },
            "Summe der Satzpunkte stimmt nicht." },
        { "check messages first",
            [](MatchRecord& r) {
                // 2023 was not a leap year, so this day does not exist. The message about the date
                // precedes those about the rows.
                r.date = QStringLiteral("29.02.2023");
                r.rows[0].away_stats.fe += 1;
            },
            "Datum oder Spieltag ungültig.; Statistiksummen stimmen nicht." },
        // volle + abr + bonus wrapped in int would give the set's 140 pins again
        { "set parts beyond int",
            [](MatchRecord& r) {
                SetRecord& s = r.rows[0].home_sets[0];
                s.volle = INT_MAX;
                s.abr = INT_MAX;
                // With 140 pins the bonus becomes 142, and INT_MAX + INT_MAX + 142 equals 2^32 +
                // 140. Cut to 32 bits that is 140, so the sum must be formed in a wider type to
                // notice the fault.
                s.bonus = s.holz + 2;
            },
            "Satz-Teilsummen stimmen nicht.; Statistiksummen stimmen nicht." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh record, so changes do not add up over the loop.
        MatchRecord r = good_record();
        c.change(r);
        try {
            check_details(r);
            ADD_FAILURE() << "no error";
        } catch (const InputError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
}

} // namespace
} // namespace tarvo::editorial
