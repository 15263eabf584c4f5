#include "editorial/decimals.h"
#include "editorial/editorial.h"

#include <cstdlib>

namespace tarvo::editorial {

QString match_story(const MatchRecord& record, const std::vector<Group>& groups)
{
    long long home_total = 0, away_total = 0;
    for (const StarterRow& row : record.rows) {
        home_total += row.home_total;
        away_total += row.away_total;
    }
    const auto [home_mp, away_mp] = detail::two_decimals(record.mp, detail::unreadable_result());

    if (home_mp == away_mp) {
        if (home_total == away_total)
            return QStringLiteral("Auch im Gesamtholz lagen beide Mannschaften gleichauf.");
        const QString& team = home_total > away_total ? record.home : record.away;
        return team + QStringLiteral(" sicherte sich mit ") + detail::whole(std::llabs(home_total - away_total))
            + QStringLiteral(" mehr gespielten Holz die beiden Zusatzpunkte und damit das Unentschieden.");
    }

    const int sign = home_mp > away_mp ? 1 : -1; // every difference below is winner minus loser
    const size_t last_start = groups.empty() || groups.back().positions.empty()
        ? record.rows.size()
        : size_t(groups.back().positions.front());
    const size_t last_size = groups.empty() ? 0 : groups.back().positions.size();

    long long before = 0;
    double winner_before = 0, loser_before = 0, winner_all = 0, loser_all = 0;
    for (size_t i = 0; i < record.rows.size(); ++i) {
        const StarterRow& row = record.rows[i];
        const DuelPoints p = points(row);
        const double w = sign > 0 ? p.home : p.away;
        const double l = sign > 0 ? p.away : p.home;
        winner_all += w;
        loser_all += l;
        if (i < last_start) {
            before += sign * (qint64(row.home_total) - row.away_total);
            winner_before += w;
            loser_before += l;
        }
    }
    const long long after = sign * (home_total - away_total);
    const QString phase = last_size == 3 ? QStringLiteral("Schlussformation")
        : last_size == 2                 ? QStringLiteral("Schlusspaarung")
                                         : QStringLiteral("letzte Position");

    if (before < 0 && after > 0 && winner_before <= loser_before)
        return QStringLiteral("Die ") + phase + QStringLiteral(" drehte einen Rückstand von ") + detail::whole(-before)
            + QStringLiteral(" Holz noch in einen Vorsprung von ") + detail::whole(after)
            + QStringLiteral(" Holz und brachte den Sieg nach Hause.");
    if (before > after && after > 0)
        return QStringLiteral("Die unterlegene Mannschaft holte zum Abschluss noch ") + detail::whole(before - after)
            + QStringLiteral(" Holz auf, blieb im Gesamtergebnis aber ") + detail::whole(after)
            + QStringLiteral(" Holz zurück.");
    if (std::llabs(home_total - away_total) <= 30 && after > 0 && std::abs(home_mp - away_mp) <= 2) {
        if (winner_all == loser_all)
            return QStringLiteral("Bei ausgeglichener Bilanz in den Einzelduellen gaben letztlich ")
                + detail::whole(after) + QStringLiteral(" Holz den Ausschlag.");
        return QStringLiteral("Die beiden Zusatzpunkte für ") + detail::whole(after)
            + QStringLiteral(" mehr gespielte Holz machten den Unterschied.");
    }
    return {};
}

} // namespace tarvo::editorial
