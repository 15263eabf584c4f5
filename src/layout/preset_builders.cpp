#include "layout/preset_builders.h"

#include "core/errors.h"
#include "layout/node_builder.h"

namespace tarvo::layout {

namespace {

using N = NodeBuilder;

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

Json& node_with_id(Json& t, const char* id)
{
    for (Json& node : t["nodes"])
        if (node["id"] == id)
            return node;
    throw InputError(QStringLiteral("Vorlagenelement fehlt."));
}

// The duel blocks of a preset: `repeat`, `base` and the block's y, h and gap.
void set_blocks(Json& t, int repeat, const Json& base_w, const Json& b, const Json& y, int gap)
{
    t["repeat"] = repeat;
    t["base"] = Json::array({ base_w, b });
    t["block"]["y"] = y;
    t["block"]["h"] = b;
    t["block"]["gap"] = gap;
}

Json minus(const Json& a, double b)
{
    return a.is_number_integer() ? Json(a.get<int>() - int(b)) : Json(a.get<double>() - b);
}

} // namespace

PresetFrame::PresetFrame(int count_, const QString& mode_, const canvas::Format& format_, PageRole role_)
    : count(count_)
    , mode(mode_)
    , format(format_.name)
    , ratio(format_.ratio)
    , role(role_)
    , height(format_.height)
    , tall(height > 1080)
    , top(tall ? 245 : 48)
    , bottom(tall ? height - 280 : height - 44)
    , y0(top + 167)
{
}

Json PresetFrame::start() const
{
    Json t = Json::object();
    t["version"] = 1;
    t["count"] = count;
    t["name"] = jstr(mode + u(" · ") + QString::number(count) + u("er · ") + ratio + u(" · ") + role_title(role));
    t["mode"] = jstr(mode);
    t["format"] = jstr(format);
    t["role"] = jstr(role_text(role));
    t["canvas"] = Json::array({ 1080, height });
    t["repeat"] = 0;
    t["base"] = Json::array({ 948, 278 });
    t["block"] = Json { { "x", 80 }, { "y", 300 }, { "w", 948 }, { "h", 278 }, { "gap", 12 }, { "columns", 1 },
        { "column_gap", 16 } };
    t["theme"] = Json::object();
    Json nodes = Json::array();
    nodes.push_back(
        N("backdrop", u("Hintergrundfläche rechts"), "polygon", 750, 0, 330, height).color("@panel").set("slant", 250));
    nodes.push_back(N("accent", u("Akzentstreifen"), "rect", 52, top, 8, bottom - top).color("@accent"));
    nodes.push_back(N::text("sender", u("Absender"), u("sender"), 86, top + 4, 790, 24).bold());
    nodes.push_back(N::text("title", u("Überschrift"), u("title"), 86, top + 48, 790, 48).bold());
    nodes.push_back(N("logo", u("Vereinslogo"), "logo", 898, top, 130, 130));
    nodes.push_back(N::text("league", u("Liga und Spieltag"), u("league"), 86, top + 113, 925, 23).color("@muted"));
    nodes.push_back(N::text("date", u("Datum"), u("date"), 86, bottom - 24, 300, 22).color("@muted"));
    nodes.push_back(N::text("page", u("Bildnummer"), u("page"), 925, bottom - 24, 105, 22).color("@muted"));
    t["nodes"] = nodes;
    return t;
}

Json report_preset(const PresetFrame& f)
{
    Json t = f.start();
    Json& nodes = t["nodes"];
    nodes.push_back(N::text("teams", u("Begegnung"), u("teams"), 86, f.y0, 928, 27, 2).bold());
    nodes.push_back(N::text("report_heading", u("Berichtsüberschrift"), u("=SPIELBERICHT"), 86, f.y0 + 90, 900, 32)
                        .bold()
                        .set("h", 40));
    nodes.push_back(N::text(
        "report_body", u("Redaktioneller Bericht"), u("report"), 86, f.y0 + 145, 908, f.tall ? 27 : 20, 1, "paragraph")
                        .set("h", f.bottom - 70 - (f.y0 + 145)));
    return t;
}

Json start_page_preset(const PresetFrame& f)
{
    Json t = f.start();
    Json& nodes = t["nodes"];
    // the square page keeps the sizes and moves the rows closer together
    const auto y = [&f](int offset) { return f.tall ? Json(f.y0 + offset) : Json(f.y0 + offset * 0.94); };
    nodes.push_back(N::text("home_team", u("Heimmannschaft"), u("home"), 86, y(0), 905, 43, 2).bold().set("h", 102));
    nodes.push_back(N::text("versus", u("Gegen"), u("=GEGEN"), 86, y(104), 905, 20).color("@muted"));
    nodes.push_back(N::text("away_team", u("Gastmannschaft"), u("away"), 86, y(141), 905, 43, 2).bold().set("h", 102));
    nodes.push_back(N::text("mp", u("Mannschaftspunkte"), u("mp"), 86, y(255), 700, 110).bold());
    nodes.push_back(
        N::text("mp_label", u("Beschriftung Punkte"), u("=MANNSCHAFTSPUNKTE"), 86, y(377), 880, 23).color("@muted"));
    nodes.push_back(N::text("team_total", u("Mannschaftsholz"), u("result"), 86, y(420), 900, 58).bold());
    nodes.push_back(
        N::text("holz_label", u("Beschriftung Holz"), u("=HOLZ · HEIM / GAST"), 86, y(492), 880, 22).color("@muted"));
    struct Stat {
        const char* key;
        const char* word;
        int x;
    };
    for (const Stat& s :
        { Stat { "volle", "VOLLE", 86 }, Stat { "abr", "ABRÄUMEN", 401 }, Stat { "fe", "FEHLER", 716 } }) {
        const std::string key = s.key;
        nodes.push_back(
            N::text(("label_" + key).c_str(), u(s.word), u("=") + u(s.word), s.x, y(543), 290, 19).color("@muted"));
        nodes.push_back(
            N::text(("team_" + key).c_str(), u(s.word) + u(" gesamt"), u("team_") + u(s.key), s.x, y(577), 290, 32)
                .bold());
    }
    return t;
}

Json detailed_preset(const PresetFrame& f)
{
    Json t = f.start();
    const bool four = f.count == 4;
    const auto pick = [four](auto a, auto b) { return four ? Json(a) : Json(b); };
    node_with_id(t, "sender").update(Json { { "y", 51 }, { "size", 22 } });
    node_with_id(t, "title").update(Json { { "y", 87 }, { "size", 38 } });
    node_with_id(t, "logo").update(Json { { "x", 900 }, { "y", 40 }, { "w", 120 }, { "h", 120 } });
    node_with_id(t, "league").update(Json { { "y", 137 }, { "size", 20 } });
    Json& nodes = t["nodes"];
    nodes.erase(nodes.size() - 1); // the page number node: this page carries none
    const int b = four ? 326 : 214;
    t["repeat"] = f.count;
    t["base"] = Json::array({ 466, b });
    t["block"] = Json { { "x", 80 }, { "y", 297 }, { "w", 466 }, { "h", b }, { "gap", 12 }, { "columns", 2 },
        { "column_gap", 16 } };
    nodes.push_back(N::text("teams", u("Begegnung"), u("teams"), 86, 171, 928, 26, 2).bold());
    nodes.push_back(N::text("result", u("Gesamtergebnis"), u("summary"), 86, 239, 928, 32).bold().align("mitte"));
    nodes.push_back(N("card", u("Duell: Hintergrund"), "rect", 0, 0, 466, b).duel().color("@panel").set("radius", 14));
    const int name_size = four ? 24 : 18;
    const int score_size = four ? 37 : 29;
    nodes.push_back(N::text("home_name", u("Duell: home"), u("home_name"), 20, 10, 206, name_size, 2).duel().bold());
    nodes.push_back(N::text("home_score", u("Duell: Holz home"), u("home_score"), 20, pick(94, 65), 206, score_size)
                        .duel()
                        .bold()
                        .align("mitte"));
    nodes.push_back(N::text("away_name", u("Duell: away"), u("away_name"), 240, 10, 206, name_size, 2)
                        .duel()
                        .bold()
                        .align("rechts"));
    nodes.push_back(N::text("away_score", u("Duell: Holz away"), u("away_score"), 240, pick(94, 65), 206, score_size)
                        .duel()
                        .bold()
                        .align("mitte"));
    nodes.push_back(N::text("duel_sp", u("Duell: Satzpunkte"), u("sp"), 183, pick(94, 65), 100, four ? 32 : 25)
                        .duel()
                        .bold()
                        .align("mitte"));
    struct Column {
        const char* id;
        const char* label;
        const char* binding;
        int x;
        int w;
    };
    for (const Column& c : { Column { "values_home_holz", "Heim Holz", "home_holz", 50, 100 },
             Column { "values_set_points", "Satzpunkte", "set_points", 173, 120 },
             Column { "values_away_holz", "Gast Holz", "away_holz", 316, 100 } })
        nodes.push_back(N::text(c.id, u(c.label), u(c.binding), c.x, pick(158, 99), c.w, four ? 35 : 26, 1, "values")
                            .set("h", pick(164, 112))
                            .duel()
                            .bold()
                            .align("mitte"));
    return t;
}

Json compact_preset(const PresetFrame& f)
{
    Json t = f.start();
    const int start = f.y0 + 168;
    const Json b = smaller(Json(f.tall ? 147 : 134), Json(double(f.bottom - 66 - start) / f.count - 8));
    const int lines = b.get<double>() < 100 ? 1 : 2;
    set_blocks(t, f.count, 948, b, start, 8);
    Json& nodes = t["nodes"];
    nodes.push_back(N::text("teams", u("Begegnung"), u("teams"), 86, f.y0, 928, 26, 2).bold());
    nodes.push_back(N::text("mp", u("Mannschaftspunkte"), u("mp"), 86, f.y0 + 74, 400, 65).bold());
    nodes.push_back(N::text("team_total", u("Mannschaftsholz"), u("result_label"), 510, f.y0 + 99, 500, 34).bold());
    nodes.push_back(N("card", u("Duell: Hintergrund"), "rect", 0, 0, 948, b).duel().color("@panel").set("radius", 12));
    nodes.push_back(N::text("index", u("Duell: Nummer"), u("index"), 14, 12, 35, 20).duel().color("@muted"));
    nodes.push_back(N::text("home_name", u("Duell: Name home"), u("home_name"), 52, 9, 340, 23, lines)
                        .set("h", 31 * lines)
                        .duel()
                        .bold()
                        .align("rechts"));
    nodes.push_back(N::text("home_score", u("Duell: Holz home"), u("home_score"), 112, minus(b, 29), 185, 22)
                        .duel()
                        .bold()
                        .align("rechts"));
    nodes.push_back(N::text("away_name", u("Duell: Name away"), u("away_name"), 472, 9, 440, 23, lines)
                        .set("h", 31 * lines)
                        .duel()
                        .bold());
    nodes.push_back(
        N::text("away_score", u("Duell: Holz away"), u("away_score"), 563, minus(b, 29), 185, 22).duel().bold());
    nodes.push_back(
        N::text("duel_sp", u("Duell: Satzpunkte"), u("sp"), 360, minus(b, 31), 140, 24).duel().bold().align("mitte"));
    return t;
}

Json duel_pair_preset(const PresetFrame& f)
{
    Json t = f.start();
    const int start = f.y0 + 76;
    const double b = (f.bottom - 70 - start - 12) / 2.0;
    const Json step = smaller(Json(f.tall ? 72 : 35), Json((b - 230) / 3));
    set_blocks(t, 2, 948, b, start, 12);
    Json& nodes = t["nodes"];
    nodes.push_back(N::text("teams", u("Begegnung"), u("teams"), 86, f.y0, 928, 23, 2).bold());
    nodes.push_back(N("card", u("Duell: Hintergrund"), "rect", 0, 0, 948, b).duel().color("@panel").set("radius", 16));
    nodes.push_back(N::text("index", u("Duell: Nummer"), u("index"), 22, 13, 80, 20).duel().bold().color("@muted"));
    nodes.push_back(
        N::text("home_name", u("Duell: Name home"), u("home_name"), 22, 43, 370, 32, 2).duel().bold().align("rechts"));
    nodes.push_back(
        N::text("home_score", u("Duell: Holz home"), u("home_score"), 112, 122, 185, 29).duel().bold().align("rechts"));
    nodes.push_back(N::text("away_name", u("Duell: Name away"), u("away_name"), 472, 43, 450, 32, 2).duel().bold());
    nodes.push_back(N::text("away_score", u("Duell: Holz away"), u("away_score"), 563, 122, 185, 29).duel().bold());
    nodes.push_back(
        N::text("duel_sp", u("Duell: Satzpunkte"), u("sp"), 350, 115, 160, 40).duel().bold().align("mitte"));
    nodes.push_back(N("line", u("Trennlinie"), "rect", 22, 161, 900, 1).duel().color("@muted"));
    struct Column {
        const char* id;
        const char* heading;
        int centre;
    };
    const Column columns[] = { { "home_volle", "V", 66 }, { "home_abr", "A", 132 }, { "home_fe", "F", 193 },
        { "home_holz", "HOLZ", 278 }, { "home_sp", "SP", 366 }, { "set", "SATZ", 430 }, { "away_sp", "SP", 486 },
        { "away_holz", "HOLZ", 548 }, { "away_volle", "V", 614 }, { "away_abr", "A", 680 }, { "away_fe", "F", 740 } };
    const double step_value = step.get<double>();
    const Json values_h = step.is_number_integer() ? Json(step.get<int>() * 4) : Json(step_value * 4);
    for (const Column& c : columns) {
        const std::string id = c.id;
        const bool holz = id.find("holz") != std::string::npos;
        // the width is whole; only the divided x becomes a decimal
        const int w = holz || id == "set" ? 70 : 54;
        const Json x = c.centre - w / 2.0;
        nodes.push_back(N::text(("label_" + id).c_str(), u(c.heading), u("=") + u(c.heading), x, 174, w, 18)
                            .duel()
                            .align("mitte")
                            .color("@muted"));
        N values = N::text(("values_" + id).c_str(), u("Werte ") + u(c.id), u(c.id), x, 203, w,
            step_value >= 28 ? 28 : 24, 1, "values");
        values.set("h", values_h).duel().align("mitte");
        if (holz || id.find("sp") != std::string::npos)
            values.bold();
        nodes.push_back(values);
    }
    return t;
}

} // namespace tarvo::layout
