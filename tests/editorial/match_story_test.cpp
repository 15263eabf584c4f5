/*
 * Checks the sentence that match_story() tells about how a match went. Each table row lists duels
 * and a lane count; the duels become a record, the lane count becomes a grouping, and both go to
 * match_story(). Some rows repeat the same duels with another lane count, because the grouping
 * decides which duels count as the finish.
 */
#include "editorial/editorial.h"

#include "record_builder.h"

#include <gtest/gtest.h>

namespace tarvo::editorial {
namespace {

using test::DuelSpec;
using test::even_duel;

using test::sets;

// Each side wins two sets and 500 pins, so the duel's point is halved.
DuelSpec shared(const char* home, const char* away)
{
    return sets(home, away, { 150, 100, 150, 100 }, { 100, 150, 100, 150 });
}

TEST(MatchStory, SentenceByCourseOfTheMatch)
{
    struct Case {
        const char* what;
        std::vector<DuelSpec> duels;
        std::optional<int> lanes;
        const char* story;
    };
    // On 6 lanes the first three duels stand at 1520:1568, and the last one, 600:500, turns 48
    // behind into 52 ahead. On 4 lanes the first pair stands at 1000:1068, so the same match is
    // told as 68 behind. In the row on extra points the duels go 1,5:2,5, as F wins three sets
    // with 493 pins to 510; only the two points for 2051:2037 pins make it 3,5:2,5.
    const Case cases[] = {
        { "draw on equal pins, four one-duel groups",
            { even_duel("A", "B", 140, 120), even_duel("C", "D", 120, 140), even_duel("E", "F", 130, 125),
                even_duel("G", "H", 125, 130) },
            2, "Auch im Gesamtholz lagen beide Mannschaften gleichauf." },
        { "draw on equal pins, pairs",
            { even_duel("A", "B", 140, 120), even_duel("C", "D", 120, 140), even_duel("E", "F", 130, 125),
                even_duel("G", "H", 125, 130) },
            4, "Auch im Gesamtholz lagen beide Mannschaften gleichauf." },
        { "draw on equal pins, formations",
            { even_duel("A", "B", 140, 120), even_duel("C", "D", 120, 140), even_duel("E", "F", 130, 125),
                even_duel("G", "H", 125, 130) },
            6, "Auch im Gesamtholz lagen beide Mannschaften gleichauf." },
        { "draw, guests with more pins",
            { even_duel("A", "B", 131, 130), even_duel("C", "D", 131, 130), even_duel("E", "F", 131, 130),
                even_duel("G", "H", 100, 130) },
            4,
            "Gastverein sicherte sich mit 108 mehr gespielten Holz die beiden Zusatzpunkte und damit das "
            "Unentschieden." },
        { "turned by the last position",
            { even_duel("A", "B", 125, 140), even_duel("C", "D", 125, 127), even_duel("E", "F", 130, 125),
                even_duel("G", "H", 150, 125) },
            6,
            "Die letzte Position drehte einen Rückstand von 48 Holz noch in einen Vorsprung von 52 Holz und brachte "
            "den "
            "Sieg nach Hause." },
        { "turned by the closing pair",
            { even_duel("A", "B", 125, 140), even_duel("C", "D", 125, 127), even_duel("E", "F", 130, 125),
                even_duel("G", "H", 150, 125) },
            4,
            "Die Schlusspaarung drehte einen Rückstand von 68 Holz noch in einen Vorsprung von 52 Holz und brachte den "
            "Sieg nach Hause." },
        { "loser caught up at the end",
            { even_duel("A", "B", 140, 125), even_duel("C", "D", 135, 125), even_duel("E", "F", 120, 130),
                even_duel("G", "H", 130, 125) },
            4,
            "Die unterlegene Mannschaft holte zum Abschluss noch 20 Holz auf, blieb im Gesamtergebnis aber 80 Holz "
            "zurück." },
        { "equal duel record, pins decide",
            { sets("A", "B", { 135, 130, 130, 130 }, { 130, 130, 128, 130 }), even_duel("C", "D", 130, 131),
                even_duel("E", "F", 135, 130), sets("G", "H", { 130, 130, 130, 125 }, { 135, 130, 130, 130 }) },
            4, "Bei ausgeglichener Bilanz in den Einzelduellen gaben letztlich 13 Holz den Ausschlag." },
        { "extra points decide",
            { sets("A", "B", { 130, 130, 130, 131 }, { 130, 130, 130, 130 }), shared("C", "D"),
                sets("E", "F", { 120, 130, 130, 130 }, { 100, 131, 131, 131 }), even_duel("G", "H", 130, 131) },
            4, "Die beiden Zusatzpunkte für 14 mehr gespielte Holz machten den Unterschied." },
        { "clear win tells no story",
            { even_duel("A", "B", 150, 120), even_duel("C", "D", 150, 120), even_duel("E", "F", 150, 120),
                even_duel("G", "H", 150, 120) },
            4, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MatchRecord r = test::make_record(c.duels);
        // match_story() is called directly here, not through generate(), so the test runs the
        // check itself. A slip in a table row then shows as a bad record and not as a wrong story.
        ASSERT_NO_THROW(check_details(r));
        // An empty string is a valid result: a clear win has no story.
        EXPECT_EQ(match_story(r, grouping(4, {}, c.lanes)), QString::fromUtf8(c.story));
    }
}

} // namespace
} // namespace tarvo::editorial
