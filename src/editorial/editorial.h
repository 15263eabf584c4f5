#pragma once

#include "reports/match_record.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace tarvo::editorial {

using reports::MatchRecord;
using reports::StarterRow;

enum class Side { home, away };

// A confirmed personal best: starting position counted from 1 and the side.
using BestKey = std::pair<int, Side>;
using PersonalBests = std::set<BestKey>;

// A duel's team point, home first: (1, 0), (0, 1) or (0.5, 0.5).
struct DuelPoints {
    double home = 0;
    double away = 0;
    bool operator==(const DuelPoints&) const = default;
};

// Duels played at the same time on the lanes; positions counted from 0.
struct Group {
    QString label;
    std::vector<int> positions;
    bool operator==(const Group&) const = default;
};

// The report lengths in the order the windows offer them.
extern const QStringList LEVELS;

// printf's %g with a decimal comma: 2 -> "2", 2.5 -> "2,5".
QString num(double value);

// Each ":"-separated decimal rewritten with num: "3,0:1,0" -> "3:1"; an unreadable part stays as it is.
QString ratio(const QString& points_text);

// The side's starter field without its trailing pins and "(B)".
QString name(const StarterRow& row, Side side);

// The duel's team point from the set points, on equal set points from the pins.
DuelPoints points(const StarterRow& row);

// The blocks of duels played at the same time; InputError on an impossible lane count.
std::vector<Group> grouping(int count, std::optional<int> duration = {}, std::optional<int> lanes = {});

// The plausibility check plus the set and statistics sums; InputError with all messages joined by "; ".
void check_details(const MatchRecord& record);

// One sentence on what decided the match, or an empty text.
QString match_story(const MatchRecord& record, const std::vector<Group>& groups);

// Personal bests, 600 marks and error-free games in row order; InputError for a best of a substitution.
QStringList highlights(const MatchRecord& record, const PersonalBests& personal_bests = {});

// The sentences about one duel; the variant number picks the wording.
QString duel(const StarterRow& row, bool detailed = false, bool exhaustive = false, int variant = 0);

struct GenerateOptions {
    std::optional<int> duration {}; // minutes
    std::optional<int> lanes {};
    PersonalBests personal_bests {};
};

// The whole German report at one of LEVELS; same record and options, same text.
QString generate(
    const MatchRecord& record, const QString& level = QStringLiteral("Normal"), const GenerateOptions& options = {});

} // namespace tarvo::editorial
