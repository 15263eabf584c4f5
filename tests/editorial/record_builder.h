#pragma once

#include "reports/match_record.h"

#include <QString>

#include "print_qstring.h"

#include <array>
#include <vector>

namespace tarvo::editorial::test {

// One duel as the tests describe it: names and the four set pins of each side.
struct DuelSpec {
    QString home;
    QString away;
    std::array<int, 4> home_holz {};
    std::array<int, 4> away_holz {};
    std::array<int, 4> home_fe { 1, 1, 1, 1 };
    std::array<int, 4> away_fe { 1, 1, 1, 1 };
    std::array<int, 4> home_bonus {};
    std::array<int, 4> away_bonus {};
    QString sp; // stored set-point text; derived from the sets when empty
};

// A consistent record that passes the check: sets, statistics, totals, result and team points derived.
reports::MatchRecord make_record(const std::vector<DuelSpec>& duels, const QString& day = QStringLiteral("3"),
    const QString& home = QStringLiteral("Heimverein"), const QString& away = QStringLiteral("Gastverein"));

// A duel whose every set has the same pins per side.
DuelSpec even_duel(const QString& home, const QString& away, int home_set, int away_set);
inline DuelSpec even_duel(const char* home, const char* away, int home_set, int away_set)
{
    return even_duel(QString::fromUtf8(home), QString::fromUtf8(away), home_set, away_set);
}

// A duel with the four set pins of each side given directly.
inline DuelSpec sets(const char* home, const char* away, std::array<int, 4> h, std::array<int, 4> a)
{
    DuelSpec d;
    d.home = QString::fromUtf8(home);
    d.away = QString::fromUtf8(away);
    d.home_holz = h;
    d.away_holz = a;
    return d;
}

// Set pins of one side: 3:1 after losing the first set (no course sentence), and four even sets.
inline constexpr std::array<int, 4> LOST_FIRST { 120, 140, 140, 140 };
inline constexpr std::array<int, 4> FLAT { 130, 130, 130, 130 };

// Points with a decimal comma and no trailing zeros, as the reader writes them.
QString comma(double value);

} // namespace tarvo::editorial::test
