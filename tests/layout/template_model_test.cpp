/*
 * Checks the template model: which JSON layouts validation accepts and which German message it
 * gives, where duel blocks and nodes land on the page, and how a template is normalised,
 * rearranged into columns and picked from the settings. Most tests start from the legacy default
 * template, change one or two keys in a copy and compare the message or the numbers that come
 * back. Since several rules can be broken at once, some cases also fix the order in which the
 * checks run. Templates are plain JSON values, so functions that change one are also checked for
 * leaving their input as it was.
 */
#include "core/errors.h"
#include "layout/template_model.h"
#include "layout_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace tarvo;
using namespace tarvo::layout;

namespace {

// Returns a reference into the template, so a test can write through it; it holds only while the
// nodes array is not restructured. An unknown id throws std::runtime_error rather than InputError,
// so a misspelt id cannot be mistaken for a validation failure.
Json& node(Json& t, const char* id)
{
    for (Json& n : t["nodes"])
        if (n["id"] == id)
            return n;
    throw std::runtime_error("no such node");
}

// The change works in place on a fresh template, so cases cannot influence each other.
struct ValidationCase {
    const char* name;
    std::function<void(Json&)> change;
    const char* message; // empty: valid
};

const QString SIZE_LABEL = QStringLiteral("Duell: Heimspieler");

TEST(ValidateTemplate, RulesAndMessages)
{
    // Limits are tested from both sides where they are easy to shift by one: size 180 passes and
    // size 5 fails, x 1080 passes and x 1080.5 fails. Messages for a node begin with its label,
    // not with its id.
    const ValidationCase cases[] = {
        { "legacy four is valid", [](Json&) {}, "" },
        { "version 2", [](Json& t) { t["version"] = 2; }, "Unbekanntes Vorlagenformat." },
        { "version as text", [](Json& t) { t["version"] = "1"; }, "Unbekanntes Vorlagenformat." },
        { "count 5", [](Json& t) { t["count"] = 5; }, "Unbekanntes Vorlagenformat." },
        { "canvas landscape",
            [](Json& t) {
                t["canvas"] = Json::array({ 1920, 1080 });
            },
            "Unbekanntes Bildformat." },
        { "canvas square",
            [](Json& t) {
                // The square page passes while 1920 x 1080 above fails, so swapping the sides of
                // the portrait page is not enough.
                t["canvas"] = Json::array({ 1080, 1080 });
            },
            "" },
        { "repeat 3", [](Json& t) { t["repeat"] = 3; }, "Ungültige Zahl von Duellblöcken." },
        { "repeat 0", [](Json& t) { t["repeat"] = 0; }, "" },
        { "base one entry", [](Json& t) { t["base"] = Json::array({ 948 }); }, "Ungültige Blockbasis." },
        { "base zero",
            [](Json& t) {
                // Both entries of the base serve as divisors when duel nodes are scaled, so zero
                // has to be refused here.
                t["base"] = Json::array({ 0, 100 });
            },
            "Ungültige Blockbasis." },
        { "base 1921",
            [](Json& t) {
                t["base"] = Json::array({ 948, 1921 });
            },
            "Ungültige Blockbasis." },
        { "base 1920",
            [](Json& t) {
                // 1920 is the largest height accepted, one below the refused 1921.
                t["base"] = Json::array({ 948, 1920 });
            },
            "" },
        { "base as text", [](Json& t) { t["base"] = "948x278"; }, "Ungültige Blockbasis." },
        { "nodes not a list", [](Json& t) { t["nodes"] = Json::object(); }, "Ungültige Anzahl Vorlagenelemente." },
        { "node size 5", [](Json& t) { node(t, "home_name")["size"] = 5; },
            "Duell: Heimspieler: size muss zwischen 6 und 180 liegen." },
        { "node size 180", [](Json& t) { node(t, "home_name")["size"] = 180; }, "" },
        { "block gap 600", [](Json& t) { t["block"]["gap"] = 600; },
            "Duellblöcke: gap muss zwischen 0 und 500 liegen." },
        { "w as text", [](Json& t) { node(t, "card")["w"] = "100"; },
            "Duell: Hintergrund: w muss zwischen 1 und 1080 liegen." },
        { "x as bool", [](Json& t) { node(t, "card")["x"] = true; },
            "Duell: Hintergrund: x muss zwischen 0 und 1080 liegen." },
        { "x not finite", [](Json& t) { node(t, "card")["x"] = std::numeric_limits<double>::quiet_NaN(); },
            "Duell: Hintergrund: x muss zwischen 0 und 1080 liegen." },
        { "x 1080.5", [](Json& t) { node(t, "card")["x"] = 1080.5; },
            "Duell: Hintergrund: x muss zwischen 0 und 1080 liegen." },
        { "x 1080 passes", [](Json& t) { node(t, "card")["x"] = 1080; }, "" },
        { "h 0", [](Json& t) { node(t, "mp")["h"] = 0; }, "Mannschaftspunkte: h muss zwischen 1 und 1920 liegen." },
        { "y missing", [](Json& t) { node(t, "mp").erase("y"); },
            "Mannschaftspunkte: y muss zwischen 0 und 1920 liegen." },
        { "block before nodes",
            [](Json& t) {
                // Both the block and a node have a bad x. The block's message wins, so its box is
                // checked ahead of the nodes.
                t["block"]["x"] = -1;
                node(t, "mp")["x"] = -1;
            },
            "Duellblöcke: x muss zwischen 0 und 1080 liegen." },
        { "positions before gap",
            [](Json& t) {
                // The node's width is reported although the block's gap is wrong too: the boxes of
                // block and nodes come first, the gap after them.
                t["block"]["gap"] = -1;
                node(t, "date")["w"] = 0;
            },
            "Spieldatum: w muss zwischen 1 und 1080 liegen." },
        { "positions before size",
            [](Json& t) {
                // The bad box of one node is reported ahead of the bad font size of another. Sizes
                // are therefore looked at after the positions of the nodes, not node by node
                // together with them.
                node(t, "backdrop")["size"] = 1;
                node(t, "date")["h"] = 5000;
            },
            "Spieldatum: h muss zwischen 1 und 1920 liegen." },
        { "columns 3", [](Json& t) { t["block"]["columns"] = 3; }, "Eine oder zwei Spalten wählen." },
        { "columns absent", [](Json& t) { t["block"].erase("columns"); }, "" },
        { "column gap 501", [](Json& t) { t["block"]["column_gap"] = 501; },
            "Duellblöcke: column_gap muss zwischen 0 und 500 liegen." },
        { "column gap absent", [](Json& t) { t["block"].erase("column_gap"); }, "" },
        { "duplicate id", [](Json& t) { node(t, "date")["id"] = "legend"; }, "Doppelte Elementkennung." },
        { "unknown kind", [](Json& t) { node(t, "card")["kind"] = "circle"; }, "Unbekanntes Vorlagenelement." },
        { "unknown group", [](Json& t) { node(t, "card")["group"] = "block"; }, "Unbekanntes Vorlagenelement." },
        { "opacity 101", [](Json& t) { node(t, "card")["opacity"] = 101; },
            "Duell: Hintergrund: opacity muss zwischen 0 und 100 liegen." },
        { "radius 301", [](Json& t) { node(t, "card")["radius"] = 301; },
            "Duell: Hintergrund: radius muss zwischen 0 und 300 liegen." },
        { "slant -1", [](Json& t) { node(t, "backdrop")["slant"] = -1; },
            "Hintergrundfläche rechts: slant muss zwischen 0 und 1080 liegen." },
        { "lines 5", [](Json& t) { node(t, "home_team")["lines"] = 5; },
            "Heimmannschaft: lines muss zwischen 1 und 4 liegen." },
        { "lines 0", [](Json& t) { node(t, "home_team")["lines"] = 0; },
            "Heimmannschaft: lines muss zwischen 1 und 4 liegen." },
        { "align english", [](Json& t) { node(t, "mp")["align"] = "center"; }, "Ungültige Textausrichtung." },
        { "align absent", [](Json& t) { node(t, "card").erase("align"); }, "Ungültige Textausrichtung." },
        { "colour text", [](Json& t) { node(t, "card")["color"] = "#abcdef"; }, "" },
        { "size before align",
            [](Json& t) {
                // Within one node the size range is tested before the alignment.
                node(t, "mp")["align"] = "x";
                node(t, "mp")["size"] = 500;
            },
            "Mannschaftspunkte: size muss zwischen 6 und 180 liegen." },
        { "name, binding, theme, visible and bold are left alone",
            [](Json& t) {
                // Passing validation says nothing about these keys: the name may be missing and
                // visible may be text. Code that reads them has to cope with any JSON type itself.
                t.erase("name");
                t["theme"] = 5;
                node(t, "mp")["binding"] = 7;
                node(t, "mp")["visible"] = "ja";
                node(t, "mp")["bold"] = 3;
            },
            "" },
    };
    for (const ValidationCase& c : cases) {
        SCOPED_TRACE(c.name);
        Json t = legacy_default_template(4);
        c.change(t);
        const QString got = test::input_message_of([&] { validate_template(t); });
        // Messages hold umlauts, hence fromUtf8. An empty expectation stands for the marker text
        // the helper returns when nothing was thrown.
        EXPECT_EQ(got, *c.message ? QString::fromUtf8(c.message) : QStringLiteral("<kein Fehler>"));
    }
}

TEST(ValidateTemplate, BadColourRaisesTheColourError)
{
    Json t = legacy_default_template(4);
    node(t, "card")["color"] = "keine Farbe";
    // Only the offending text is looked for, so the test does not depend on the rest of the
    // wording.
    EXPECT_TRUE(test::input_message_of([&] { validate_template(t); }).contains(QStringLiteral("keine Farbe")));
}

TEST(ValidateTemplate, MissingPiecesAreInputErrors)
{
    // Unlike columns and column_gap, these keys have no default. Their absence must surface as
    // InputError and not as an exception of the JSON library.
    const std::function<void(Json&)> changes[] = {
        [](Json& t) { t.erase("block"); },
        [](Json& t) { node(t, "card").erase("id"); },
        [](Json& t) { node(t, "card").erase("kind"); },
        [](Json& t) { node(t, "card").erase("group"); },
        [](Json& t) { node(t, "card").erase("color"); },
    };
    for (const auto& change : changes) {
        Json t = legacy_default_template(4);
        change(t);
        EXPECT_THROW(validate_template(t), InputError);
    }
}

TEST(ValidateTemplate, AtMost160Nodes)
{
    Json nodes = Json::array();
    for (int i = 0; i < 160; ++i) {
        // Ids must differ, because a duplicate has its own message and would hide the limit under
        // test.
        std::string id = "n"; // (GCC 12 takes "n" + std::string for an overlapping copy, -Wrestrict)
        id += std::to_string(i);
        nodes.push_back(test::rect_node(id.c_str(), 0, 0, 10, 10));
    }
    Json t = test::bare_template(4, nodes);
    EXPECT_NO_THROW(validate_template(t));
    // This is node 161. It is valid in itself, so the number of nodes is the one rule broken.
    t["nodes"].push_back(test::rect_node("n160", 0, 0, 10, 10));
    EXPECT_EQ(
        test::input_message_of([&] { validate_template(t); }), QStringLiteral("Ungültige Anzahl Vorlagenelemente."));
}

TEST(BlockGeometry, ColumnsAndRows)
{
    Json t = legacy_default_template(4);
    // With both keys gone the function must supply one column and a gap of 24 itself, without
    // normalize_template having run.
    t["block"].erase("columns");
    t["block"].erase("column_gap");
    // Index 3 in one column is the fourth row: 505 + 3 * 289 = 1372.
    const BlockBox one = block_geometry(t, 3);
    EXPECT_DOUBLE_EQ(one.x, 80);
    EXPECT_DOUBLE_EQ(one.y, 505 + 3 * (278 + 11));
    t["block"]["columns"] = 2;
    // With two columns, index 3 is 3 % 2 = column 1 and 3 / 2 = row 1, so blocks fill row by row:
    // x = 80 + 972 = 1052 and y = 505 + 289 = 794.
    const BlockBox two = block_geometry(t, 3);
    EXPECT_DOUBLE_EQ(two.x, 80 + 948 + 24); // column 1 with the default gap of 24
    EXPECT_DOUBLE_EQ(two.y, 505 + 278 + 11); // row 1
    EXPECT_DOUBLE_EQ(two.w, 948);
    EXPECT_DOUBLE_EQ(two.h, 278);
}

TEST(Geometry, DuelNodesScaleFromTheBase)
{
    Json t = legacy_default_template(4);
    // Half of the block's 948 x 278, so both scale factors become 2.
    t["base"] = Json::array({ 474, 139 });
    // Node offsets and sizes are given in base units and scaled before the block's corner is
    // added. For x that is 80 + 165 * 2 = 410; the 289 in y is one block height plus one gap for
    // duel 1.
    const NodeBox card = geometry(t, node(t, "home_score"), 1);
    EXPECT_DOUBLE_EQ(card.sx, 2);
    EXPECT_DOUBLE_EQ(card.sy, 2);
    EXPECT_DOUBLE_EQ(card.x, 80 + 165 * 2);
    EXPECT_DOUBLE_EQ(card.y, 505 + 289 + 62 * 2);
    EXPECT_DOUBLE_EQ(card.w, 450);
    EXPECT_DOUBLE_EQ(card.h, 80);
    // A page node ignores both the base and the duel index: index 3 moves nothing and the scale
    // stays 1.
    const NodeBox page = geometry(t, node(t, "date"), 3);
    EXPECT_DOUBLE_EQ(page.x, 86);
    EXPECT_DOUBLE_EQ(page.y, 1686);
    EXPECT_DOUBLE_EQ(page.sx, 1);
}

TEST(NormalizeTemplate, AddsGridDefaultsOnlyWhereAbsent)
{
    Json t = legacy_default_template(4);
    t["block"].erase("columns");
    t["block"].erase("column_gap");
    t["extra"] = "bleibt";
    const Json n = normalize_template(t);
    EXPECT_EQ(n["block"]["columns"], 1);
    EXPECT_EQ(n["block"]["column_gap"], 24);
    EXPECT_EQ(n["extra"], "bleibt");
    EXPECT_FALSE(t["block"].contains("columns")); // the input stays unchanged
    // A stored value wins over the default, here 40 over 24.
    t["block"]["column_gap"] = 40;
    EXPECT_EQ(normalize_template(t)["block"]["column_gap"], 40);
}

TEST(ArrangeBlocks, Examples)
{
    const Json four = legacy_default_template(4);
    // The outer size of the grid is kept and divided anew. Width: (948 - 24) / 2 = 462. Height:
    // four rows take 4 * 278 + 3 * 11 = 1145, and two rows with one gap get (1145 - 11) / 2 = 567
    // each.
    const Json two = arrange_blocks(four, 2);
    EXPECT_EQ(two["block"]["columns"], 2);
    EXPECT_DOUBLE_EQ(two["block"]["w"].get<double>(), 462);
    EXPECT_DOUBLE_EQ(two["block"]["h"].get<double>(), 567);
    EXPECT_FALSE(two.contains("base")); // base stays absent, so duel nodes follow the block
    // The way back restores the old block: 2 * 462 + 24 = 948 wide and (1145 - 3 * 11) / 4 = 278
    // high.
    const Json back = arrange_blocks(two, 1);
    EXPECT_DOUBLE_EQ(back["block"]["w"].get<double>(), 948);
    EXPECT_DOUBLE_EQ(back["block"]["h"].get<double>(), 278);
    EXPECT_EQ(four["block"]["w"], 948); // the input stays unchanged

    // Asking for the number of columns already in place returns an equal template.
    EXPECT_EQ(arrange_blocks(four, 1), four);
    Json none = four;
    // With no blocks there is no grid to divide, so the template comes back as it was.
    none["repeat"] = 0;
    EXPECT_EQ(arrange_blocks(none, 2), none);

    Json wide_gap = four;
    // 500 is the largest gap validation allows: (948 - 500) / 2 = 224.
    wide_gap["block"]["column_gap"] = 500;
    EXPECT_DOUBLE_EQ(arrange_blocks(wide_gap, 2)["block"]["w"].get<double>(), 224);

    Json too_wide = four;
    // Leaves (948 - 947) / 2 = 0.5 per column, less than the minimum width of 1. 947 also lies
    // outside the gap's own range, yet the advice about the arrangement is what the user gets, so
    // this test precedes the range check.
    too_wide["block"]["column_gap"] = 947;
    EXPECT_EQ(test::input_message_of([&] { arrange_blocks(too_wide, 2); }),
        QStringLiteral("Abstände sind für diese Anordnung zu groß. Bitte zuerst verkleinern."));
    EXPECT_EQ(
        test::input_message_of([&] { arrange_blocks(four, 3); }), QStringLiteral("Eine oder zwei Spalten wählen."));
    EXPECT_EQ(
        test::input_message_of([&] { arrange_blocks(four, 0); }), QStringLiteral("Eine oder zwei Spalten wählen."));
}

TEST(ArrangeBlocks, AStoredGridOutsideItsRangesFailsWithItsCheckBeforeAnyArithmetic)
{
    const Json four = legacy_default_template(4);
    struct Case {
        const char* name;
        const char* key;
        Json value;
        // The full message is compared because it shows which check answered, not merely that one
        // did.
        QString message;
    } cases[] = {
        // old rows = repeat / columns rounded up: 0 columns divided by zero
        { "no columns", "columns", 0, QStringLiteral("Eine oder zwei Spalten wählen.") },
        { "columns beyond int", "columns", 1e300, QStringLiteral("Eine oder zwei Spalten wählen.") },
        { "negative columns", "columns", -2147483648.0, QStringLiteral("Eine oder zwei Spalten wählen.") },
        { "columns as text", "columns", "1", QStringLiteral("Eine oder zwei Spalten wählen.") },
        // the sizes are worked out in double; the check of the result refuses them
        { "a block beyond int", "w", 1e12, QStringLiteral("Duellblöcke: w muss zwischen 1 und 1080 liegen.") },
        { "a gap beyond int", "gap", 4294967296.0, QStringLiteral("Duellblöcke: h muss zwischen 1 und 1920 liegen.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json t = four;
        t["block"][c.key] = c.value;
        // For the huge gap the new height is (4 * 278 + 3 * gap - gap) / 2 = 556 + gap. Since
        // boxes are checked before the gap, the message names h although gap was the key changed.
        EXPECT_EQ(test::input_message_of([&] { arrange_blocks(t, 2); }), c.message);
    }
    // Too large for int, the largest int, an ordinary number that is no permitted repeat, and
    // text: each must be refused before it is used to count rows.
    for (const Json& value : { Json(1e300), Json(2147483647), Json(3), Json("4") }) {
        SCOPED_TRACE(value.dump());
        Json repeat = four;
        repeat["repeat"] = value;
        EXPECT_EQ(test::input_message_of([&] { arrange_blocks(repeat, 2); }),
            QStringLiteral("Ungültige Zahl von Duellblöcken."));
    }
}

TEST(TemplateModel, CountsBeyondIntAreNoCounts)
{
    Json t = legacy_default_template(4);
    t["count"] = 1e300;
    t["repeat"] = -1e300;
    t["canvas"] = Json::array({ 1e300, -1e300 });
    // This is 2^32 + 1. Taken at face value it would put duel 3 into column 3, at x = 80 + 3 *
    // 972; the readers fall back to one column instead, where x stays 80.
    t["block"]["columns"] = 4294967297.0;
    // The readers do not throw on numbers they cannot hold. Count and repeat become 0 and the
    // canvas becomes the portrait page, so they can be called on a template that was not
    // validated.
    EXPECT_EQ(template_count(t), 0);
    EXPECT_EQ(template_repeat(t), 0);
    EXPECT_EQ(template_canvas(t), std::make_pair(1080, 1920));
    EXPECT_EQ(block_geometry(t, 3).x, block_geometry(legacy_default_template(4), 3).x);
}

TEST(ArrangeBlocks, OddBlockCountKeepsOuterHeight)
{
    Json t = legacy_default_template(6);
    t["repeat"] = 6;
    // The outer height is 6 * 207 + 5 * 12 = 1302; less two gaps that leaves 1278, or 426 for each
    // of three rows.
    const Json two = arrange_blocks(t, 2);
    // six blocks of 207 with gaps of 12 in one column become three rows
    EXPECT_DOUBLE_EQ(two["block"]["h"].get<double>(), (6 * 207 + 5 * 12 - 2 * 12) / 3.0);
}

TEST(LegacyTemplate, ShapeAndExamples)
{
    EXPECT_EQ(test::input_message_of([] { legacy_default_template(5); }),
        QStringLiteral("Vier oder sechs Duelle erforderlich."));
    for (int count : { 4, 6 }) {
        SCOPED_TRACE(count);
        Json t = legacy_default_template(count);
        EXPECT_NO_THROW(validate_template(t));
        EXPECT_EQ(t["name"], count == 4 ? "Standard · 4er" : "Standard · 6er");
        EXPECT_EQ(t["nodes"].size(), 46u);
        // These keys are optional, so code reading a template must work without them.
        for (const char* absent : { "canvas", "repeat", "base", "mode", "format", "role" })
            EXPECT_FALSE(t.contains(absent)) << absent;
        EXPECT_EQ(t["block"]["h"], count == 4 ? 278 : 207);
        const Json& first = node(t, "label_home_volle");
        EXPECT_EQ(first["label"], "Spalte: Heim V Überschrift");
        EXPECT_EQ(first["binding"], "=V");
        // The number type is checked apart from the value, because the JSON library treats 91 and
        // 91.0 as equal. It matters once the template is written out as text.
        EXPECT_TRUE(first["x"].is_number_float());
        EXPECT_DOUBLE_EQ(first["x"].get<double>(), 91.0);
        EXPECT_TRUE(first["w"].is_number_integer());
        EXPECT_EQ(first["w"], 48);
        EXPECT_TRUE(node(t, "values_set")["w"].is_number_integer());
        EXPECT_EQ(node(t, "values_set")["w"], 68);
        const Json& set = node(t, "values_set");
        EXPECT_EQ(set["label"], "Spalte: SATZ Werte");
        EXPECT_EQ(set["binding"], "set");
        EXPECT_EQ(set["bold"], false);
        EXPECT_EQ(node(t, "values_home_sp")["bold"], true);
        EXPECT_DOUBLE_EQ(node(t, "values_away_fe")["x"].get<double>(), 781);
        EXPECT_EQ(node(t, "values_home_holz")["h"], count == 4 ? 140 : 88);
        // The two sizes share the same 46 nodes; what differs is visibility, bindings and heights,
        // not the list itself.
        EXPECT_EQ(node(t, "mp_label")["visible"], count == 6);
        EXPECT_EQ(node(t, "team_total")["binding"], count == 4 ? "result" : "result_label");
        EXPECT_EQ(node(t, "home_team")["h"], count == 4 ? 42 : 84);
    }
}

TEST(DefaultTemplate, SixDuelFileMeetsTheMainScopeRules)
{
    const Json t = default_template(6);
    EXPECT_NO_THROW(validate_template(t));
    EXPECT_EQ(t["count"], 6);
    // Here and below a key may be missing, but if present it must hold the main value. The left
    // side of the "or" also keeps the const lookup away from a missing key, which the JSON library
    // does not permit.
    EXPECT_TRUE(!t.contains("canvas") || t["canvas"] == Json::array({ 1080, 1920 }));
    EXPECT_TRUE(!t.contains("repeat") || t["repeat"] == 6);
    EXPECT_TRUE(!t.contains("mode") || t["mode"] == "Ausführlich");
    // rfind with position 0 tests for a prefix, so text may follow the 9:16.
    EXPECT_TRUE(!t.contains("format") || t["format"].get<std::string>().rfind("9:16", 0) == 0);
    EXPECT_TRUE(!t.contains("role") || t["role"] == "single");
    EXPECT_TRUE(t["name"].is_string());
    EXPECT_TRUE(t["theme"].is_object());
    EXPECT_EQ(default_template(4), legacy_default_template(4));
}

TEST(ActiveTemplate, StoredTemplateOnlyForItsCount)
{
    Json four = legacy_default_template(4);
    four.erase("name");
    four["block"].erase("column_gap");
    // Nested pairs that begin with a string become JSON objects. Both team sizes point at the same
    // template, which is made for four.
    Json settings
        = { { "layout_templates", { { "abc", four } } }, { "active_layouts", { { "6", "abc" }, { "4", "abc" } } } };
    // The stored template has count 4, so a request for six ignores it and gets the default.
    EXPECT_EQ(active_template(settings, 6), default_template(6));
    const Json chosen = active_template(settings, 4);
    EXPECT_EQ(chosen["block"]["column_gap"], 24); // normalised on the way out
    // Normalising fills in the grid but does not invent a name.
    EXPECT_FALSE(chosen.contains("name"));
    // An empty template does not raise an error here; the choice falls back to the default, as it
    // does without any settings.
    settings["layout_templates"]["abc"] = Json::object();
    EXPECT_EQ(active_template(settings, 4), legacy_default_template(4));
    EXPECT_EQ(active_template(Json::object(), 4), legacy_default_template(4));
}

TEST(Colors, FivePaletteReferencesInOrder)
{
    // An assertion that ends the test, because the lines below index up to 4.
    ASSERT_EQ(COLORS.size(), 5);
    EXPECT_EQ(COLORS[1].name, QStringLiteral("Gedämpft"));
    EXPECT_EQ(COLORS[1].reference, QStringLiteral("@muted"));
    EXPECT_EQ(COLORS[4].name, QStringLiteral("2. Hintergrund"));
    EXPECT_EQ(COLORS[4].reference, QStringLiteral("@panel"));
}

} // namespace
