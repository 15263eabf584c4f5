/*
 * Drives the layout editor's state without a user interface: selection, property panel, theme,
 * mouse drags, layer order, undo, pages and saving. The helpers put a small template into a
 * settings object under the scope that the editor looks up, so that an EditorState starts on known
 * nodes. Tests then act as the user would and compare the template JSON and the length of the undo
 * stack. Refused input must leave both as they were. Saving takes two calls: prepare_save() builds
 * the new settings and commit_save() hands them back to the editor.
 */
#include "layout/editor_state.h"

#include "core/errors.h"
#include "layout/page_presets.h"
#include "layout/template_model.h"
#include "layout_fixtures.h"
#include "record_builder.h"

#include <gtest/gtest.h>

namespace tarvo::layout {
namespace {

using test::sample_match;
using test::SQUARE;
using test::TALL;

// An empty result means that nothing was thrown. Exceptions that are not an Error pass through and
// fail the test.
QString error_message_of(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.message();
    }
    return {};
}

// Settings in which `t` is stored under `id` and active for its scope.
Json storing(const Json& t, const QString& id = QStringLiteral("0123456789abcdef0123456789abcdef"))
{
    Json s = Json::object();
    s["layout_templates"][id.toStdString()] = t;
    // The scope is computed from the template itself, so the editor finds it as active only if
    // match, mode and page lead to the same scope.
    s["active_layouts"][template_scope(t).toStdString()] = jstr(id);
    return s;
}

// An editor on a stored one-column template with the given nodes.
EditorState editor_on(const Json& nodes, int repeat = -1)
{
    // The match and the template must agree on the count of four, since the count is part of the
    // scope. A repeat of 0 gives a template without duel blocks.
    return EditorState(sample_match(4), storing(test::bare_template(4, nodes, repeat)));
}

// Gives null if no node has the id, so comparing one of its fields with an expected value fails
// instead of throwing.
Json node_of(const EditorState& e, const char* id)
{
    for (const Json& n : e.tmpl()["nodes"])
        if (n["id"] == id)
            return n;
    return Json();
}

TEST(EditorState, StartsOnTheActiveTemplateOfTheFirstPage)
{
    const EditorState e(sample_match(6), Json::object(), QStringLiteral("Detailserie"), TALL);
    EXPECT_EQ(e.count(), 6);
    ASSERT_EQ(e.page_specs().size(), 5); // the report page is always offered
    EXPECT_EQ(e.page_specs().last().role, PageRole::report);
    EXPECT_EQ(e.role(), PageRole::overview);
    // The scope joins count, mode, image height and page role. It holds no page number, which is
    // why duel pages can share a template.
    EXPECT_EQ(e.scope(), QStringLiteral("6|Detailserie|1920|overview"));
    EXPECT_EQ(e.tmpl(), default_page(6, QStringLiteral("Detailserie"), TALL, PageRole::overview));
    EXPECT_FALSE(e.active_id());
    EXPECT_FALSE(e.changed());
    EXPECT_EQ(e.selected(), BLOCK_ID);
    EXPECT_TRUE(e.undo_stack().empty());
}

TEST(EditorState, PanelEnablesWhatTheElementHas)
{
    Json rect = test::rect_node("card", 10, 10, 100, 50);
    // The radius field is expected to be enabled for this node, while the text node has none and
    // keeps it disabled.
    rect["radius"] = 8;
    EditorState e = editor_on(Json::array({ rect, test::text_node("t", QStringLiteral("=Hallo"), 0, 0, 200, 40) }));
    struct Case {
        const char* select;
        const char* enabled;
    } cases[] = {
        { "@block", "x y w h gap column_gap" },
        { "card", "x y w h opacity radius color visible" },
        { "t", "x y w h size opacity align color visible bold literal" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        e.select(QString::fromLatin1(c.select));
        QStringList enabled;
        const PropertyFields fields = e.properties();
        // Collected in the order of PROPERTY_KEYS, so the expected strings above must list the
        // names in that order too.
        for (const QString& key : PROPERTY_KEYS)
            if (fields[key].enabled)
                enabled.append(key);
        EXPECT_EQ(enabled.join(QLatin1Char(' ')), QString::fromLatin1(c.enabled));
    }
    e.select(QStringLiteral("t"));
    // A binding that starts with "=" is fixed text, and the panel shows it without the sign:
    // "=Hallo" becomes "Hallo".
    EXPECT_EQ(e.properties()[QStringLiteral("literal")].text, QStringLiteral("Hallo"));
    EXPECT_EQ(e.properties()[QStringLiteral("color")].text, QStringLiteral("Text"));
    EXPECT_EQ(e.heading(), QStringLiteral("t"));
    e.select(BLOCK_ID);
    EXPECT_EQ(e.heading(), QStringLiteral("Alle Duellblöcke"));
}

TEST(EditorState, ApplyReadsTheFieldsLikeTheUserTypedThem)
{
    Json muted = test::text_node("t", QStringLiteral("=A"), 0, 0, 200, 40);
    muted["color"] = "@muted";
    EditorState e = editor_on(Json::array({ muted }));
    e.select(QStringLiteral("t"));
    EXPECT_EQ(e.properties()[QStringLiteral("color")].text, QStringLiteral("Gedämpft"));

    // Typed text and stored value differ: "12,5" with a decimal comma is stored as 12.5, blanks
    // around 7 are dropped, a colour name becomes its "@" reference, and new text goes into
    // binding with "=" in front.
    struct Case {
        const char* key;
        QString typed;
        Json stored_key_value;
        const char* stored_key;
    } cases[] = {
        { "x", QStringLiteral("12,5"), 12.5, "x" },
        { "y", QStringLiteral(" 7 "), 7.0, "y" },
        { "color", QStringLiteral("Hintergrund"), "@background", "color" },
        { "color", QStringLiteral("#112233"), "#112233", "color" },
        { "literal", QStringLiteral("Neu"), "=Neu", "binding" },
        { "align", QStringLiteral("rechts"), "rechts", "align" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Read afresh in each round, because the earlier cases have already changed the node; this
        // way only one field differs from the template.
        PropertyFields fields = e.properties();
        fields[QString::fromLatin1(c.key)].text = c.typed;
        EXPECT_TRUE(e.apply_properties(fields));
        EXPECT_EQ(node_of(e, "t")[c.stored_key], c.stored_key_value);
    }
    // an untouched panel changes nothing and adds no undo step
    const size_t steps = e.undo_stack().size();
    EXPECT_FALSE(e.apply_properties(e.properties()));
    EXPECT_EQ(e.undo_stack().size(), steps);
}

TEST(EditorState, RefusedInputLeavesTheTemplateAlone)
{
    EditorState e = editor_on(Json::array({ test::text_node("t", QStringLiteral("=A"), 0, 0, 200, 40) }));
    e.select(QStringLiteral("t"));
    const Json before = e.tmpl();
    // The first two fail when the text is read as a number. Size 5 reads well but is below the
    // limit of 6, so the template check refuses it. The colour case leaves the message open and
    // only requires that there is one.
    struct Case {
        const char* key;
        QString typed;
        QString message;
    } cases[] = {
        { "x", QStringLiteral("abc"), QStringLiteral("X (px): „abc“ ist keine Zahl.") },
        { "w", QString(), QStringLiteral("Breite (px): „“ ist keine Zahl.") },
        { "size", QStringLiteral("5"), QStringLiteral("t: size muss zwischen 6 und 180 liegen.") },
        { "color", QStringLiteral("keine Farbe"), QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        PropertyFields fields = e.properties();
        fields[QString::fromLatin1(c.key)].text = c.typed;
        const QString message = error_message_of([&] { e.apply_properties(fields); });
        EXPECT_FALSE(message.isEmpty());
        if (!c.message.isEmpty()) {
            EXPECT_EQ(message, c.message);
        }
        // A refused value must leave neither a half-applied template nor an undo step behind.
        EXPECT_EQ(e.tmpl(), before);
        EXPECT_TRUE(e.undo_stack().empty());
    }
}

TEST(EditorState, NumberTextsReadBackExactly)
{
    // 89.83333333333333 and 0.1 + 0.2 need all their digits. If the text were rounded, applying an
    // untouched panel would change the value and add an undo step.
    for (const double v : { 0.0, 12.5, 89.83333333333333, 1080.0, 0.1 + 0.2 }) {
        SCOPED_TRACE(v);
        EXPECT_EQ(read_number(number_text(Json(v))), v);
    }
    EXPECT_EQ(number_text(Json(100)), QStringLiteral("100"));
    EXPECT_EQ(number_text(Json(100.0)), QStringLiteral("100"));
    EXPECT_EQ(number_text(Json(12.5)), QStringLiteral("12,5"));
    // Reading accepts a point as well as the comma that number_text() writes.
    EXPECT_EQ(read_number(QStringLiteral("1.5")), 1.5);
}

TEST(EditorState, TreeRowsAndTheirFallback)
{
    Json hidden = test::rect_node("r", 0, 0, 10, 10);
    hidden["visible"] = false;
    EditorState with_block = editor_on(Json::array({ hidden }));
    QList<TreeRow> rows = with_block.tree_rows();
    // A hidden node keeps its row, marked with "○", so that it can still be selected and shown
    // again.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].text, QStringLiteral("Duellblöcke · Position und Größe"));
    EXPECT_EQ(rows[1].text, QStringLiteral("○ r"));

    EditorState without_block = editor_on(Json::array({ hidden }), 0);
    rows = without_block.tree_rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(without_block.selected(), QStringLiteral("r")); // "@block" has no row here
}

TEST(EditorState, ThemeValuesAndTheirUndo)
{
    // Only the accent is stored, so the other values read below must come from the defaults.
    Json t = test::bare_template(4, Json::array());
    t["theme"] = Json { { "accent", "#123456" } };
    EditorState e(sample_match(4), storing(t));
    EXPECT_EQ(e.theme_value(QStringLiteral("accent")), QStringLiteral("#123456"));
    EXPECT_EQ(e.theme_value(QStringLiteral("background")), QStringLiteral("#18232B")); // the default
    EXPECT_EQ(e.theme_value(QStringLiteral("transparency")), QStringLiteral("86"));

    EXPECT_FALSE(e.set_theme(QStringLiteral("accent"), QStringLiteral("#123456"))); // what is shown already
    EXPECT_TRUE(e.undo_stack().empty());
    // The colours fail by one missing digit and by not being a colour code; 101 and -1 lie just
    // outside the range of 0 to 100.
    const std::pair<const char*, const char*> refused[] = { { "accent", "#12345" }, { "accent", "rot-ish" },
        { "transparency", "101" }, { "transparency", "-1" }, { "transparency", "abc" } };
    for (const auto& [key, bad] : refused)
        EXPECT_EQ(error_message_of([&] { e.set_theme(QString::fromLatin1(key), QString::fromLatin1(bad)); }),
            QStringLiteral("Bitte eine gültige Farbe (#RRGGBB) bzw. Transparenz von 0 bis 100 eingeben."))
            << bad;
    EXPECT_TRUE(e.set_theme(QStringLiteral("text"), QStringLiteral("#EEEEEE")));
    e.reset_theme();
    EXPECT_EQ(e.tmpl()["theme"], Json::object());
    // The reset is one step of its own, so a single undo brings back both the stored accent and
    // the text colour set before it.
    EXPECT_TRUE(e.undo());
    EXPECT_EQ(e.tmpl()["theme"], (Json { { "accent", "#123456" }, { "text", "#EEEEEE" } }));
}

TEST(EditorState, UndoKeepsTheNewestSixtySnapshots)
{
    EditorState e = editor_on(Json::array());
    // The block starts at x 80 and 61 nudges move it to 141. The 61st snapshot pushes out the
    // oldest one, so sixty undos lead back to 81 and not to 80.
    for (int i = 0; i < 61; ++i)
        e.nudge(1, 0, 1);
    EXPECT_EQ(e.undo_stack().size(), 60u);
    int undone = 0;
    while (e.undo())
        ++undone;
    EXPECT_EQ(undone, 60);
    EXPECT_EQ(e.tmpl()["block"]["x"], 81); // the first step is gone
}

TEST(EditorState, NudgeStepsAndLimits)
{
    EditorState e = editor_on(Json::array());
    // The third argument is the step in pixels: 80 + 10 gives 90, and the next call takes y from
    // 300 to 299.
    e.nudge(1, 0, 10);
    EXPECT_EQ(e.tmpl()["block"]["x"], 90);
    e.nudge(0, -1, 1);
    EXPECT_EQ(e.tmpl()["block"]["y"], 299);
    PropertyFields fields = e.properties();
    // Puts the block at the largest x, so that the next nudge to the right has nowhere to go.
    fields[QStringLiteral("x")].text = QStringLiteral("1080");
    fields[QStringLiteral("w")].text = QStringLiteral("1");
    ASSERT_TRUE(e.apply_properties(fields));
    const size_t steps = e.undo_stack().size();
    e.nudge(1, 0, 1);
    EXPECT_EQ(e.tmpl()["block"]["x"], 1080);
    EXPECT_EQ(e.undo_stack().size(), steps + 1); // a step even at the limit
}

// Drags at a template position through press, motion and release.
void drag(EditorState& e, QPointF from, QPointF to, double scale = 1)
{
    // A failed assertion leaves only this helper, without motion or release; the calling test goes
    // on.
    ASSERT_TRUE(e.press(from, scale));
    e.motion(to);
    e.release();
}

TEST(EditorState, DragMovesByTemplatePixels)
{
    // the editor passes template positions: at "50 %" ten screen pixels are twenty template pixels
    EditorState e = editor_on(Json::array({ test::rect_node("r", 100, 100, 200, 200) }));
    e.render();
    const Json before = e.tmpl();
    // The pointer moves 20 template pixels, so x goes from 100 to 120. The scale of 0.5 must not
    // be applied to the distance again.
    drag(e, { 150, 150 }, { 170, 150 }, 0.5);
    EXPECT_EQ(e.selected(), QStringLiteral("r"));
    EXPECT_EQ(node_of(e, "r")["x"], 120);
    EXPECT_EQ(e.undo_stack().size(), 1u); // the whole drag is one step
    const Json dragged = e.tmpl();
    ASSERT_TRUE(e.undo());
    EXPECT_EQ(e.tmpl(), before);
    ASSERT_TRUE(e.redo());
    EXPECT_EQ(e.tmpl(), dragged);
}

TEST(EditorState, DuelNodesMoveInBaseUnits)
{
    Json t = test::bare_template(4, Json::array({ test::rect_node("d", 10, 10, 100, 50) }));
    t["nodes"][0]["group"] = "duel";
    // Coordinates of a duel node count in base units and are scaled with the block it sits in.
    t["base"] = Json::array({ 474, 100 }); // the block is twice as wide as its design size
    EditorState e(sample_match(4), storing(t));
    e.render();
    e.select(QStringLiteral("d")); // otherwise a press inside the block grabs the block
    // Converts the node's base units into its place on the image for the first block, which is
    // where the press has to land.
    const NodeBox box = geometry(e.tmpl(), e.tmpl()["nodes"][0], 0);
    // The pointer moves 20 pixels, and at double width that is 10 base units: x goes from 10 to
    // 20.
    drag(e, { box.x + 5, box.y + 5 }, { box.x + 25, box.y + 5 });
    EXPECT_EQ(node_of(e, "d")["x"], 20);
}

TEST(EditorState, ResizingTheSecondColumnKeepsItsCornerUnderThePointer)
{
    EditorState e = editor_on(Json::array());
    ASSERT_TRUE(e.change_columns(2));
    const double w = e.tmpl()["block"]["w"].get<double>();
    const QList<SelectionBox> boxes = e.selection_boxes();
    ASSERT_EQ(boxes.size(), 4);
    // Boxes run along the rows, so index 1 is the right-hand block of the first row.
    const SelectionBox second = boxes[1];
    // Widening the blocks moves the right edge of the second column twice, once for each column.
    // For the corner to follow the pointer by 40, the width may grow by only 20.
    drag(e, { second.right, second.bottom }, { second.right + 40, second.bottom });
    EXPECT_EQ(e.instance(), 1);
    EXPECT_EQ(e.tmpl()["block"]["w"].get<double>(), w + 20);
}

TEST(EditorState, PressPicksTheFrontNodeAndIgnoresEmptySpace)
{
    EditorState e = editor_on(
        Json::array({ test::rect_node("back", 100, 100, 200, 200), test::rect_node("front", 150, 150, 200, 200) }));
    e.render();
    // This point lies in both rectangles, 100 to 300 and 150 to 350; the node later in the list is
    // in front and wins.
    ASSERT_TRUE(e.press({ 200, 200 }, 1));
    e.release();
    EXPECT_EQ(e.selected(), QStringLiteral("front"));
    e.select(QStringLiteral("back"));
    EXPECT_FALSE(e.press({ 20, 20 }, 1)); // beside every node (and the block is not selected)
    EXPECT_EQ(e.selected(), QStringLiteral("back"));
    EXPECT_TRUE(e.undo_stack().empty());
    // Only the rear rectangle covers this point. Without a motion the release reports no change
    // and no undo step is kept.
    ASSERT_TRUE(e.press({ 120, 120 }, 1)); // a click without movement
    EXPECT_FALSE(e.release());
    EXPECT_TRUE(e.undo_stack().empty());
}

TEST(EditorState, OwnNodesAndLayerOrder)
{
    EditorState e = editor_on(Json::array({ test::rect_node("a", 0, 0, 10, 10), test::rect_node("b", 0, 0, 10, 10) }));
    e.add_node(QStringLiteral("text"));
    const Json added = e.tmpl()["nodes"].back();
    EXPECT_TRUE(qstr(added["id"]).startsWith(QStringLiteral("custom_")));
    // "custom_" has 7 characters and 10 more follow. The prefix tells nodes the user added from
    // built-in ones.
    EXPECT_EQ(qstr(added["id"]).size(), 17);
    EXPECT_EQ(added["binding"], "=Eigener Text");
    EXPECT_EQ(added["label"], "Eigener Text");
    EXPECT_EQ(e.selected(), qstr(added["id"]));
    // Throws on an invalid template, so the call itself is the check.
    validate_template(e.tmpl());

    const size_t steps = e.undo_stack().size();
    // A move that is not possible returns false and must not cost an undo step, which the count
    // below verifies.
    EXPECT_FALSE(e.reorder(1)); // front-most already
    e.select(QStringLiteral("a"));
    EXPECT_FALSE(e.reorder(-1)); // rearmost already
    EXPECT_EQ(e.undo_stack().size(), steps);
    EXPECT_TRUE(e.reorder(1));
    EXPECT_EQ(e.tmpl()["nodes"][1]["id"], "a");

    // Node "a" lacks the "custom_" prefix, so it is kept; the block is refused in the same way.
    EXPECT_FALSE(e.remove_node()); // built in: only hidden, never removed
    e.select(BLOCK_ID);
    EXPECT_FALSE(e.remove_node());
    e.select(qstr(added["id"]));
    EXPECT_TRUE(e.remove_node());
    EXPECT_EQ(e.tmpl()["nodes"].size(), 2u);
    // With its node gone the selection falls back to the block, so it does not point at a missing
    // id.
    EXPECT_EQ(e.selected(), BLOCK_ID);

    e.add_report_node(std::nullopt);
    EXPECT_EQ(e.tmpl()["nodes"].back()["binding"], "report");
    EXPECT_EQ(e.tmpl()["nodes"].back()["label"], "Bericht komplett");
    // Paragraphs count from 0 in the binding but from 1 in the label, so index 1 is shown as
    // "Absatz 2".
    e.add_report_node(1);
    EXPECT_EQ(e.tmpl()["nodes"].back()["binding"], "paragraph:1");
    EXPECT_EQ(e.tmpl()["nodes"].back()["label"], "Bericht · Absatz 2");
}

TEST(EditorState, ResetAndUndoBringTheTemplateBack)
{
    EditorState e = editor_on(Json::array({ test::rect_node("a", 0, 0, 10, 10) }));
    const Json before = e.tmpl();
    e.reset();
    EXPECT_EQ(e.tmpl(), default_template(4));
    EXPECT_TRUE(e.active_id()); // a following save overwrites the stored template
    // One undo must bring back the whole template, not just single nodes.
    ASSERT_TRUE(e.undo());
    EXPECT_EQ(e.tmpl(), before);
}

TEST(EditorState, SavesCreateReplaceAndCopy)
{
    EditorState e(sample_match(6), Json { { "sender", "SKC Birkwang" } });
    const QMap<QString, QString> theme;
    // No template is stored yet, so a new 32-character id is made. The result also carries over
    // settings unrelated to layouts, such as the sender.
    PendingSave first = e.prepare_save(false, theme);
    EXPECT_EQ(first.key.size(), 32);
    EXPECT_EQ(first.updated["active_layouts"]["6"], jstr(first.key));
    EXPECT_EQ(first.updated["sender"], "SKC Birkwang");
    e.commit_save(first);
    EXPECT_FALSE(e.changed());

    e.nudge(1, 0, 1);
    EXPECT_TRUE(e.changed());
    // Without the copy flag the active id is used again, so the stored template is replaced and
    // their number stays at one.
    const PendingSave again = e.prepare_save(false, theme);
    EXPECT_EQ(again.key, first.key);
    e.commit_save(again);
    EXPECT_EQ(e.settings()["layout_templates"].size(), 1u);

    // The copy gets a new id and becomes the active template, while the first one stays stored.
    const PendingSave copy = e.prepare_save(true, theme);
    EXPECT_NE(copy.key, first.key);
    e.commit_save(copy);
    EXPECT_EQ(e.settings()["layout_templates"].size(), 2u);
    EXPECT_EQ(e.settings()["active_layouts"]["6"], jstr(copy.key));
    EXPECT_EQ(e.choices().size(), 3); // "Originalvorlage" and both stored ones
    EXPECT_EQ(e.choice_index(), 2);
}

TEST(EditorState, SaveRefusals)
{
    EditorState e(sample_match(4), Json::object());
    // The cases run in this order on the same editor, and each one starts from what the earlier
    // ones left behind.
    struct Case {
        const char* what;
        std::function<void()> prepare;
        QMap<QString, QString> theme;
        QString message;
    } cases[] = {
        { "transparency", [] {}, { { QStringLiteral("transparency"), QStringLiteral("120") } },
            QStringLiteral("Transparenz: 0 bis 100.") },
        { "name", [&] { e.set_name(QStringLiteral("  ")); }, {},
            QStringLiteral("Bitte einen Vorlagennamen eintragen.") },
        { "warnings",
            [&] {
                // The case before left a blank name, which would be refused before the warnings
                // are reached.
                e.set_name(QStringLiteral("X"));
                e.add_node(QStringLiteral("rect"));
                PropertyFields f = e.properties();
                f[QStringLiteral("x")].text = QStringLiteral("900");
                e.apply_properties(f);
                e.add_node(QStringLiteral("ellipse"));
                // The panel now belongs to the ellipse, since adding a node selects it; the fields
                // must be read again before they are changed.
                f = e.properties();
                f[QStringLiteral("y")].text = QStringLiteral("1900");
                e.apply_properties(f);
            },
            {}, QStringLiteral("Eigene Fläche: außerhalb der Bildfläche.\nEigener Kreis: außerhalb der Bildfläche.") },
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        // Both nodes reach beyond the image, and their warnings are joined into one message, a
        // line for each.
        EXPECT_EQ(error_message_of([&] { e.prepare_save(false, c.theme); }), c.message);
    }
}

TEST(EditorState, DuelPagesShareOneTemplate)
{
    EditorState e(sample_match(6), Json::object(), QStringLiteral("Detailserie"), SQUARE);
    e.change_page(1);
    EXPECT_EQ(e.scope(), QStringLiteral("6|Detailserie|1080|duels"));
    e.nudge(0, 1, 1);
    const PendingSave saved = e.prepare_save(false, {});
    e.commit_save(saved);
    // Page 0 is the overview, so page 3 is the third duel page. With two rows to a page it starts
    // at row 4.
    e.change_page(3);
    EXPECT_EQ(e.row_start(), 4);
    // The shift saved from page 1 shows up here because both pages have the same scope. Changing
    // the page also starts with an empty undo stack.
    EXPECT_EQ(e.tmpl()["block"]["y"], saved.updated["layout_templates"][saved.key.toStdString()]["block"]["y"]);
    EXPECT_FALSE(e.changed());
    EXPECT_TRUE(e.undo_stack().empty());
}

TEST(EditorState, AChosenTemplateCountsAsChangedUntilSaved)
{
    const Json t = test::bare_template(4, Json::array());
    EditorState e(sample_match(4), storing(t, QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa")));
    EXPECT_FALSE(e.changed());
    e.choose_template(std::nullopt);
    // Choosing alone stores nothing: the choice is a pending change until it is saved.
    EXPECT_TRUE(e.changed());
    EXPECT_FALSE(e.active_id());
    EXPECT_EQ(e.tmpl(), default_template(4));
    e.choose_template(QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"));
    // Still counts as changed, although this is the template that is stored as active.
    EXPECT_TRUE(e.changed());
    // The editor holds the normalized form, so the raw template must be normalized before the two
    // are compared.
    EXPECT_EQ(e.tmpl(), normalize_template(t));
}

} // namespace
} // namespace tarvo::layout
