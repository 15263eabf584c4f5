/*
 * Builds the built-in template for four or six duels as one Json object with the block geometry,
 * an empty theme and a list of nodes. Both layouts get the same node ids and differ in positions,
 * sizes, some bindings and what is hidden. Page nodes use canvas coordinates, while nodes marked
 * duel() count from the block's top left corner. Backgrounds are pushed before the texts lying on
 * them, and add_columns appends the statistics columns after the other duel nodes.
 */
#include "core/errors.h"
#include "layout/node_builder.h"
#include "layout/template_model.h"

namespace tarvo::layout {

namespace {

// `id` serves three times: after "label_" and "values_" in the node ids, and alone as the binding
// of the values node.
struct Column {
    const char* id;
    const char* heading;
    const char* description;
    int centre;
};

// Statistics columns of a duel block; centres in canvas pixels for a block at x 80.
const Column COLUMNS[] = {
    { "home_volle", "V", "Heim V", 195 },
    { "home_abr", "A", "Heim A", 265 },
    { "home_fe", "F", "Heim F", 330 },
    { "home_holz", "HOLZ", "Heim HOLZ", 430 },
    { "home_sp", "SP", "Heim SP", 480 },
    { "set", "SATZ", "SATZ", 540 },
    { "away_sp", "SP", "Gast SP", 600 },
    { "away_holz", "HOLZ", "Gast HOLZ", 650 },
    { "away_volle", "V", "Gast V", 750 },
    { "away_abr", "A", "Gast A", 820 },
    { "away_fe", "F", "Gast F", 885 },
};

QString utf8(const char* text)
{
    return QString::fromUtf8(text);
}

void add_columns(Json& nodes, bool four)
{
    // Must match the y of the "separator" node, as the headings and values are placed below that
    // line: at 111 and 142 for four duels, at 93 and 113 for six.
    const int separator_y = four ? 104 : 86;
    for (const Column& c : COLUMNS) {
        const std::string id = c.id;
        const bool wide = id == "home_holz" || id == "away_holz" || id == "set";
        // the width is whole; only the divided x becomes a decimal
        const int w = wide ? 68 : 48;
        // Turns a canvas centre into a left edge within the block. For "set", 540 - 80 - 34 gives
        // 426; for "home_volle", 195 - 80 - 24 gives 91. The 80 is the block's x in
        // legacy_default_template, so the two must change together.
        const Json x = c.centre - 80 - w / 2.0;
        nodes.push_back(
            NodeBuilder::text(("label_" + id).c_str(), utf8("Spalte: ") + utf8(c.description) + utf8(" Überschrift"),
                utf8("=") + utf8(c.heading), x, separator_y + 7, w, four ? 19 : 17)
                .duel()
                .align("mitte")
                .color("@muted"));
        // Uses the constructor and not text(), because the height is given directly instead of
        // following from size and lines. The binding must then be set by hand.
        NodeBuilder values(("values_" + id).c_str(), utf8("Spalte: ") + utf8(c.description) + utf8(" Werte"), "values",
            x, separator_y + (four ? 38 : 27), w, four ? 140 : 88, four ? 28 : 23);
        values.duel().align("mitte").set("binding", id);
        // Matches the HOLZ and SP columns of both sides; the SATZ column stays regular.
        if (id.find("holz") != std::string::npos || id.find("sp") != std::string::npos)
            values.bold();
        nodes.push_back(values);
    }
}

} // namespace

Json legacy_default_template(int count)
{
    // Past this check, `four` being false means exactly six duels.
    if (count != 4 && count != 6)
        throw InputError(QStringLiteral("Vier oder sechs Duelle erforderlich."));
    const bool four = count == 4;
    // Picks the value for four or for six duels as Json, so a whole number stays an integer. Font
    // sizes and line counts are plain int parameters and use the conditional operator instead.
    auto pick = [four](auto a, auto b) { return four ? Json(a) : Json(b); };
    using N = NodeBuilder;

    Json t = Json::object();
    t["version"] = 1;
    t["count"] = count;
    t["name"] = jstr(utf8("Standard · ") + QString::number(count) + utf8("er"));
    // In one column the blocks must end above the legend. Four: 505 + 4 * 278 + 3 * 11 = 1650,
    // with the legend at 1659. Six: 505 + 6 * 207 + 5 * 12 = 1807, with the legend at 1818.
    // Changing height, gap or y means checking these sums again.
    t["block"] = Json { { "x", 80 }, { "y", 505 }, { "w", 948 }, { "h", four ? 278 : 207 }, { "gap", four ? 11 : 12 },
        { "columns", 1 }, { "column_gap", 24 } };
    // Left empty so that EditorState::theme_value falls through to the settings and then the
    // defaults.
    t["theme"] = Json::object();
    Json nodes = Json::array();
    nodes.push_back(N("backdrop", utf8("Hintergrundfläche rechts"), "polygon", 750, 0, 330, 1920)
                        .color("@panel")
                        .set("slant", 250));
    nodes.push_back(N("accent", utf8("Akzentstreifen"), "rect", 52, pick(0, 52), 8, pick(1920, 1823)).color("@accent"));
    nodes.push_back(N::text("sender", utf8("Absender"), utf8("sender"), 86, pick(272, 54), pick(550, 790), 25).bold());
    nodes.push_back(
        N::text("title", utf8("Überschrift"), utf8("title"), pick(658, 86), pick(258, 97), pick(222, 790), 48).bold());
    nodes.push_back(N("logo", utf8("Vereinslogo"), "logo", 890, pick(200, 40), 140, 140));
    nodes.push_back(N::text("league", utf8("Liga und Spieltag"), utf8("league"), 86, pick(313, 160), pick(780, 920), 25)
                        .color(four ? "@text" : "@muted"));
    nodes.push_back(
        N::text("home_label", utf8("Beschriftung Heim"), utf8("=HEIM"), 86, pick(362, 210), 100, 20).color("@muted"));
    nodes.push_back(
        N::text("away_label", utf8("Beschriftung Gast"), utf8("=GAST"), pick(934, 580), pick(362, 210), 100, 20)
            .color("@muted"));
    // Six duels leave room for two lines, (34 + 8) * 2 = 84 pixels high, against 42 for the single
    // line.
    nodes.push_back(
        N::text("home_team", utf8("Heimmannschaft"), utf8("home"), 86, pick(398, 244), pick(335, 420), 34, four ? 1 : 2)
            .bold());
    nodes.push_back(N::text("away_team", utf8("Gastmannschaft"), utf8("away"), pick(665, 580), pick(398, 244),
        pick(317, 435), 34, four ? 1 : 2)
                        .bold()
                        .align(four ? "rechts" : "links"));
    // This node, its label and the team total share the centre x 540: 425 + 115, 300 + 240 and 340
    // + 200.
    nodes.push_back(
        N::text("mp", utf8("Mannschaftspunkte"), utf8("mp"), 425, pick(369, 320), 230, 72).bold().align("mitte"));
    // With six duels it fits between the points, ending at 320 + 80 = 400, and the total at 440.
    // With four, the points span 369 to 449 and would overlap it, so it is hidden but stays in the
    // list.
    nodes.push_back(
        N::text("mp_label", utf8("Beschriftung Mannschaftspunkte"), utf8("=MANNSCHAFTSPUNKTE"), 300, 404, 480, 20)
            .align("mitte")
            .color("@muted")
            .hidden(four));
    nodes.push_back(N::text("team_total", utf8("Mannschaftsholz"), four ? utf8("result") : utf8("result_label"), 340,
        pick(442, 440), 400, 39)
                        .bold()
                        .align("mitte"));
    nodes.push_back(N("card", utf8("Duell: Hintergrund"), "rect", 0, 0, 948, pick(278, 207))
                        .duel()
                        .color("@panel")
                        .set("radius", 15));
    nodes.push_back(N::text("duel_number", utf8("Duell: Nummer"), utf8("index"), 18, 14, 40, 20)
                        .duel()
                        .bold()
                        .color("@muted")
                        .hidden(four));
    // The names align outwards with four duels and towards the middle with six. The dash between
    // them shows only with four.
    nodes.push_back(N::text(
        "home_name", utf8("Duell: Heimspieler"), utf8("home_name"), pick(18, 30), 14, pick(415, 360), four ? 34 : 29)
                        .duel()
                        .bold()
                        .align(four ? "links" : "rechts"));
    nodes.push_back(N::text(
        "away_name", utf8("Duell: Gastspieler"), utf8("away_name"), pick(488, 545), 14, pick(414, 360), four ? 34 : 29)
                        .duel()
                        .bold()
                        .align(four ? "rechts" : "links"));
    nodes.push_back(
        N::text("dash", utf8("Duell: Trennstrich"), utf8("=-"), 440, 28, 40, 34).duel().align("mitte").hidden(!four));
    nodes.push_back(N::text(
        "home_score", utf8("Duell: Gesamtholz Heim"), utf8("home_score"), 165, pick(62, 55), 225, four ? 32 : 26)
                        .duel()
                        .bold()
                        .align("rechts"));
    nodes.push_back(N::text(
        "away_score", utf8("Duell: Gesamtholz Gast"), utf8("away_score"), 545, pick(62, 55), 225, four ? 32 : 26)
                        .duel()
                        .bold());
    // Its centre, 405 + 55 = 460, is canvas x 540 for a block at 80, the same axis as the SATZ
    // column.
    nodes.push_back(
        N::text("duel_sp", utf8("Duell: Satzpunkte gesamt"), utf8("sp"), 405, pick(57, 51), 110, four ? 38 : 32)
            .duel()
            .bold()
            .align("mitte"));
    nodes.push_back(
        N("separator", utf8("Duell: Trennlinie"), "rect", 30, pick(104, 86), 886, 1).duel().color("@muted"));
    add_columns(nodes, four);
    nodes.push_back(N::text("legend", utf8("Legende"),
        utf8("=V = Volle · A = Abräumen · F = Fehler · SP = Satzpunkte · (B) = inkl. Bonus"), 86, pick(1659, 1818), 935,
        19)
                        .color("@muted"));
    nodes.push_back(N::text("date", utf8("Spieldatum"), utf8("date"), 86, pick(1686, 1845), 300, 22).color("@muted"));
    t["nodes"] = nodes;
    return t;
}

} // namespace tarvo::layout
