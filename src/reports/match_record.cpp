#include "reports/match_record.h"

#include "core/errors.h"

namespace tarvo::reports {

const QList<FormEntry> FORMS = {
    { QStringLiteral("Männer – 6er"), QStringLiteral("150"),
        { QStringLiteral("Bayernliga Nord Männer"), QStringLiteral("Landesliga Nord Männer"),
            QStringLiteral("Bezirksoberliga Ofr. Männer"), QStringLiteral("Bezirksliga Ofr. Männer") },
        6 },
    { QStringLiteral("Männer – 4er"), QStringLiteral("151"),
        { QStringLiteral("Bezirksliga A Männer"), QStringLiteral("Kreisliga Nord Männer"),
            QStringLiteral("Kreisklasse Nord Männer"), QStringLiteral("Kreisklasse A Nord Männer"),
            QStringLiteral("Kreisklasse B Nord Männer") },
        4 },
    { QStringLiteral("Frauen – 6er"), QStringLiteral("243"),
        { QStringLiteral("Landesliga Nord Frauen"), QStringLiteral("BOL (vor 2023/2024)") }, 6 },
    { QStringLiteral("Frauen – 4er"), QStringLiteral("153"),
        { QStringLiteral("Bezirksoberliga Frauen"), QStringLiteral("Bezirksliga A Frauen"),
            QStringLiteral("Kreisliga Nord Frauen") },
        4 },
    { QStringLiteral("Jugend – 4er"), QStringLiteral("158"),
        { QStringLiteral("U19 Bezirksliga N/O"), QStringLiteral("U14 Bezirksliga N/O") }, 4 },
};

const FormEntry* find_form(const QString& name)
{
    for (const FormEntry& f : FORMS)
        if (f.name == name)
            return &f;
    return nullptr;
}

Json to_json(const SideStats& s)
{
    return Json { { "volle", s.volle }, { "abr", s.abr }, { "fe", s.fe }, { "bonus", s.bonus } };
}

Json to_json(const SetRecord& s)
{
    return Json { { "volle", s.volle }, { "abr", s.abr }, { "fe", s.fe }, { "holz", s.holz }, { "sp", s.sp },
        { "bonus", s.bonus } };
}

namespace {
Json sets_json(const std::vector<SetRecord>& sets)
{
    Json list = Json::array();
    for (const SetRecord& s : sets)
        list.push_back(to_json(s));
    return list;
}
} // namespace

Json to_json(const StarterRow& r)
{
    Json j;
    j["home"] = jstr(r.home);
    j["away"] = jstr(r.away);
    j["sp"] = jstr(r.sp);
    j["home_total"] = r.home_total;
    j["away_total"] = r.away_total;
    j["home_parts"] = r.home_parts;
    j["away_parts"] = r.away_parts;
    j["home_sets"] = sets_json(r.home_sets);
    j["away_sets"] = sets_json(r.away_sets);
    j["home_stats"] = to_json(r.home_stats);
    j["away_stats"] = to_json(r.away_stats);
    return j;
}

Json to_json(const MatchRecord& m)
{
    Json j;
    j["duration_minutes"] = m.duration_minutes ? Json(*m.duration_minutes) : Json(nullptr);
    j["source"] = jstr(m.source);
    j["category"] = jstr(m.category);
    j["source_league"] = jstr(m.source_league);
    j["form"] = jstr(m.form);
    j["league"] = jstr(m.league);
    j["home"] = jstr(m.home);
    j["away"] = jstr(m.away);
    j["result"] = jstr(m.result);
    j["mp"] = jstr(m.mp);
    j["date"] = jstr(m.date);
    j["day"] = jstr(m.day);
    Json rows = Json::array();
    for (const StarterRow& r : m.rows)
        rows.push_back(to_json(r));
    j["rows"] = rows;
    j["report"] = jstr(m.report);
    j["team_stats"] = Json { { "home", to_json(m.team_stats.home) }, { "away", to_json(m.team_stats.away) } };
    if (m.substitutes)
        j["substitutes"] = jstr(*m.substitutes);
    if (m.image_report)
        j["image_report"] = jstr(*m.image_report);
    return j;
}

namespace {

[[noreturn]] void bad(const char* key)
{
    throw InputError(
        QStringLiteral("Spielbericht-Daten ungültig: Feld „%1“ hat den falschen Typ.").arg(QString::fromUtf8(key)));
}

QString text_at(const Json& j, const char* key)
{
    if (!j.contains(key) || j[key].is_null())
        return {};
    if (!j[key].is_string())
        bad(key);
    return qstr(j[key]);
}

int int_at(const Json& j, const char* key)
{
    if (!j.contains(key) || j[key].is_null())
        return 0;
    if (!j[key].is_number_integer())
        bad(key);
    return j[key].get<int>();
}

double number_at(const Json& j, const char* key)
{
    if (!j.contains(key) || j[key].is_null())
        return 0;
    if (!j[key].is_number())
        bad(key);
    return j[key].get<double>();
}

const Json& object_at(const Json& j, const char* key)
{
    static const Json empty = Json::object();
    if (!j.contains(key) || j[key].is_null())
        return empty;
    if (!j[key].is_object())
        bad(key);
    return j[key];
}

SideStats stats_from(const Json& j)
{
    return { int_at(j, "volle"), int_at(j, "abr"), int_at(j, "fe"), int_at(j, "bonus") };
}

std::vector<SetRecord> sets_from(const Json& j, const char* key)
{
    std::vector<SetRecord> sets;
    if (!j.contains(key) || j[key].is_null())
        return sets;
    if (!j[key].is_array())
        bad(key);
    for (const Json& s : j[key]) {
        if (!s.is_object())
            bad(key);
        sets.push_back({ int_at(s, "volle"), int_at(s, "abr"), int_at(s, "fe"), int_at(s, "holz"), number_at(s, "sp"),
            int_at(s, "bonus") });
    }
    return sets;
}

} // namespace

MatchRecord record_from_json(const Json& j)
{
    if (!j.is_object())
        throw InputError(QStringLiteral("Spielbericht-Daten ungültig: kein JSON-Objekt."));
    MatchRecord m;
    if (j.contains("duration_minutes") && !j["duration_minutes"].is_null()) {
        if (!j["duration_minutes"].is_number_integer())
            bad("duration_minutes");
        m.duration_minutes = j["duration_minutes"].get<int>();
    }
    m.source = text_at(j, "source");
    m.category = text_at(j, "category");
    m.source_league = text_at(j, "source_league");
    m.form = text_at(j, "form");
    m.league = text_at(j, "league");
    m.home = text_at(j, "home");
    m.away = text_at(j, "away");
    m.result = text_at(j, "result");
    m.mp = text_at(j, "mp");
    m.date = text_at(j, "date");
    m.day = text_at(j, "day");
    if (j.contains("rows") && !j["rows"].is_null()) {
        if (!j["rows"].is_array())
            bad("rows");
        for (const Json& r : j["rows"]) {
            if (!r.is_object())
                bad("rows");
            StarterRow row;
            row.home = text_at(r, "home");
            row.away = text_at(r, "away");
            row.sp = text_at(r, "sp");
            row.home_total = int_at(r, "home_total");
            row.away_total = int_at(r, "away_total");
            row.home_parts = int_at(r, "home_parts");
            row.away_parts = int_at(r, "away_parts");
            row.home_sets = sets_from(r, "home_sets");
            row.away_sets = sets_from(r, "away_sets");
            row.home_stats = stats_from(object_at(r, "home_stats"));
            row.away_stats = stats_from(object_at(r, "away_stats"));
            m.rows.push_back(std::move(row));
        }
    }
    m.report = text_at(j, "report");
    const Json& team = object_at(j, "team_stats");
    m.team_stats = { stats_from(object_at(team, "home")), stats_from(object_at(team, "away")) };
    if (j.contains("substitutes"))
        m.substitutes = text_at(j, "substitutes");
    if (j.contains("image_report"))
        m.image_report = text_at(j, "image_report");
    return m;
}

} // namespace tarvo::reports
