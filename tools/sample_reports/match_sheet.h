#pragma once

#include "core/json_form.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace tarvo::samples {

struct Player {
    QString pass; // six digits
    QString club; // printed after the pass number
    QString name; // "Surname, Given names"
    int from_set = 1; // a substitute enters before this set
};

struct SetLine {
    int volle = 0;
    int abr = 0;
    int fe = 0;
    int bonus = 0; // bonus pins counted into this set's holz
    double sp = 0; // worked out against the opponent's set
    int holz() const { return volle + abr + bonus; }
};

struct Side {
    std::vector<Player> players;
    std::array<SetLine, 4> sets;
    std::optional<int> bonus_row; // the printed "Bonus : N" entry
    std::optional<int> printed_holz; // a total row that deliberately disagrees with the sets
    int volle = 0, abr = 0, fe = 0, holz = 0;
    double sp = 0;
};

struct Duel {
    Side home;
    Side away;
    double home_mp = 0;
    double away_mp = 0;
};

// Everything a report prints, worked out from a match description.
struct MatchSheet {
    QString file;
    QString category;
    QString league;
    QString date;
    QString season;
    int day = 0;
    QString start; // "HH:MM" or empty
    QString end;
    QString venue;
    QString home;
    QString away;
    std::vector<Duel> duels;
    int home_pins = 0;
    int away_pins = 0;
    double home_mp = 0;
    double away_mp = 0;
    double home_sp = 0;
    double away_sp = 0;
    // deliberate faults for the bad-input fixtures
    QString fault; // "", "not_pdf", "damaged", "password", "no_text", "blank_gaps"
    QStringList omit; // header lines left out: "klasse", "footer"
    std::optional<QStringList> footer_tokens; // printed instead of the computed footer
};

// Reads a match description and works out set points, totals, team points and result.
// InputError when the description is incomplete or not consistent where it must be.
MatchSheet read_sheet(const Json& description, const QString& what);

// The footer tokens "TP : …" as the report prints them; tokens 7 and 12 are the team pins.
QStringList footer_tokens(const MatchSheet& sheet);

// "1,0", "2,5", "13,5": set points as printed, one decimal.
QString sp_text(double value);

} // namespace tarvo::samples
