#pragma once

#include "core/json_form.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tarvo::reports {

// One match-report webform of the association website.
struct FormEntry {
    QString name; // "Männer – 6er" (en dash)
    QString node; // webform node id
    QStringList leagues; // in the order of the league choice
    int starters = 0; // starter rows a record of this form must have
};

// The five webforms, in the order the main window offers them.
extern const QList<FormEntry> FORMS;

// The entry of a form name, or nullptr.
const FormEntry* find_form(const QString& name);

// One of the four sets a starter plays.
struct SetRecord {
    int volle = 0;
    int abr = 0;
    int fe = 0;
    int holz = 0;
    double sp = 0;
    int bonus = 0; // holz - volle - abr
    bool operator==(const SetRecord&) const = default;
};

struct SideStats {
    int volle = 0;
    int abr = 0;
    int fe = 0;
    int bonus = 0;
    bool operator==(const SideStats&) const = default;
};

// One starter position with both sides of the duel.
struct StarterRow {
    QString home; // "E. Mustermann + M.-M. Mustermann 498 (B)"
    QString away;
    QString sp; // "2,5:1,5"
    int home_total = 0;
    int away_total = 0;
    int home_parts = 0;
    int away_parts = 0;
    std::vector<SetRecord> home_sets;
    std::vector<SetRecord> away_sets;
    SideStats home_stats;
    SideStats away_stats;
    bool operator==(const StarterRow&) const = default;
};

struct TeamStats {
    SideStats home;
    SideStats away;
    bool operator==(const TeamStats&) const = default;
};

// The one description of a league match that every stage passes on.
struct MatchRecord {
    std::optional<int> duration_minutes;
    QString source;
    QString category;
    QString source_league;
    QString form;
    QString league;
    QString home;
    QString away;
    QString result;
    QString mp;
    QString date;
    QString day;
    std::vector<StarterRow> rows;
    QString report;
    TeamStats team_stats;
    // added by the main window on the copies it hands out; absent from the reader's record
    std::optional<QString> substitutes;
    std::optional<QString> image_report;
    bool operator==(const MatchRecord&) const = default;
};

// The record as JSON, keys in the reader's order; set `sp` as a number, an empty duration as null,
// `substitutes` and `image_report` only when present.
Json to_json(const SideStats& stats);
Json to_json(const SetRecord& set);
Json to_json(const StarterRow& row);
Json to_json(const MatchRecord& record);

// The reverse; missing keys take their empty values. Raises InputError on a value of the wrong type.
MatchRecord record_from_json(const Json& value);

} // namespace tarvo::reports
