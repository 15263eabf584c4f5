/*
 * Operates the template editor as a user would, through its buttons, typed fields, keys and mouse,
 * and then compares the template, the undo stack, the status line and the saved settings. The
 * fixture owns one editor at a time, answers its dialogs from a script and collects every save.
 * Tests open an editor first, and show it at a chosen zoom where canvas positions matter. Redraws
 * and typed values are applied with a delay, so tests run the event loop before they look at those
 * results.
 */
#include "layout/template_editor.h"

#include "core/errors.h"
#include "layout/editor_panel.h"
#include "layout/editor_preview.h"
#include "layout/page_presets.h"
#include "layout/paragraph_dialog.h"
#include "layout/template_model.h"
#include "record_builder.h"
#include "scripted_dialogs.h"
#include "ui/screen_fit.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace tarvo::layout {
namespace {

using test::sample_match;

const QString TALL = QStringLiteral("9:16 · 1080 × 1920");
// Three paragraphs separated by blank lines, which the paragraph dialog has to find again.
const QString REPORT = QStringLiteral("Erster Absatz.\n\nZweiter Absatz.\n\nDritter Absatz.");

class TemplateEditorTest : public ::testing::Test {
protected:
    // Each call replaces the editor, so a reference from an earlier call is dead afterwards.
    // Dialog script and collected saves carry on from one editor to the next within a test.
    TemplateEditor& open(const reports::MatchRecord& record, const QString& mode = MAIN_MODE,
        const QString& fmt = MAIN_FORMAT, Json settings = Json::object())
    {
        m_editor = std::make_unique<TemplateEditor>(
            nullptr, record, std::move(settings), [this](const Json& updated) { m_saves.push_back(updated); },
            m_dialogs, mode, fmt);
        return *m_editor;
    }

    // Shows the editor at its size, at a zoom of its list, so that the preview has its real scale.
    void show_at(const QString& zoom)
    {
        // The window needs its real size before the zoom is set, so events are processed after
        // showing and again after the change. Call open() first.
        m_editor->show();
        QApplication::processEvents();
        m_editor->findChild<QComboBox*>(QStringLiteral("zoom"))->setCurrentText(zoom);
        QApplication::processEvents();
    }

    // A button of the editor pressed, as a click presses it.
    void click(const QString& name) const { m_editor->findChild<QPushButton*>(name)->click(); }

    // A field of the element tab typed over, as the user types into it.
    void type(const QString& key, const QString& text) const
    {
        // Selecting everything makes the keys replace the old value. The text is not applied on
        // return: that happens after a pause, or earlier when another action needs the value.
        auto* field = m_editor->findChild<FreeSpinBox*>(QStringLiteral("prop_") + key);
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    // An arrow key (or any other) pressed on the page.
    void press_key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::keyClick(m_editor->canvas(), key, modifiers);
    }

    // The canvas position of a template position.
    QPoint on_canvas(QPointF p) const { return (m_editor->offset() + p * m_editor->scale()).toPoint(); }

    // Moves in two steps to show that the shift is measured over the whole way: a drag of 10
    // passes through 5 and must end at 10, not at 15. Both ends are canvas positions, so
    // on_canvas() has to convert template positions first.
    void mouse_drag(QPoint from, QPoint to)
    {
        PageCanvas* canvas = m_editor->canvas();
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(canvas, (from + to) / 2);
        QTest::mouseMove(canvas, to);
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
    }

    // Reads the element id stored with the current row, not its visible text. Without a current
    // row the result is an empty string.
    QString tree_selection() const
    {
        const QTreeWidgetItem* item = m_editor->findChild<QTreeWidget*>(QStringLiteral("element_tree"))->currentItem();
        return item ? item->data(0, Qt::UserRole).toString() : QString();
    }

    // The editor is declared last and therefore destroyed first, while the dialogs it asks and the
    // list its save callback fills still exist.
    test::ScriptedDialogs m_dialogs;
    std::vector<Json> m_saves;
    std::unique_ptr<TemplateEditor> m_editor;
};

TEST_F(TemplateEditorTest, WindowTextsForTheDetailserie)
{
    TemplateEditor& e = open(sample_match(6, REPORT), QStringLiteral("Detailserie"), TALL);
    EXPECT_EQ(e.windowTitle(), QStringLiteral("Vorlageneditor · 9:16 · 1080 × 1920 · Detailserie · v0.84"));
    // the given sizes, or the screen's work area where it is smaller
    EXPECT_EQ(e.size(), QSize(1320, 900).boundedTo(ui::available_size(&e)));
    EXPECT_EQ(e.minimumSize(), QSize(1020, 680).boundedTo(ui::available_size(&e)));
    EXPECT_EQ(e.findChild<QLabel*>(QStringLiteral("scope_label"))->text(), QStringLiteral("6er · 9:16 · Detailserie"));
    auto* pages = e.findChild<QComboBox*>(QStringLiteral("page_list"));
    ASSERT_NE(pages, nullptr);
    // The titles are joined so that one comparison covers their number, their order and their
    // wording.
    QStringList titles;
    for (int i = 0; i < pages->count(); ++i)
        titles.append(pages->itemText(i));
    EXPECT_EQ(titles.join(QLatin1Char('|')),
        QStringLiteral("Startseite|Duelle 1 + 2|Duelle 3 + 4|Duelle 5 + 6|Berichtsseite"));
    EXPECT_EQ(
        e.findChild<QComboBox*>(QStringLiteral("template_list"))->currentText(), QStringLiteral("Originalvorlage"));
    EXPECT_EQ(e.status(), TemplateEditor::LIVE_STATUS);
    EXPECT_FALSE(e.findChild<QPushButton*>(QStringLiteral("undo_button"))->isEnabled());

    // This destroys the first editor; e must not be used from here on.
    TemplateEditor& main = open(sample_match(4));
    EXPECT_EQ(main.findChild<QComboBox*>(QStringLiteral("page_list")), nullptr); // only in the Detailserie
    EXPECT_EQ(
        main.findChild<QLabel*>(QStringLiteral("scope_label"))->text(), QStringLiteral("4er · 9:16 · Ausführlich"));
}

TEST_F(TemplateEditorTest, MouseDragOfTheBlockWithUndoAndRedo)
{
    TemplateEditor& e = open(sample_match(6));
    show_at(QStringLiteral("100 %"));
    const Json before = e.state().tmpl();
    const BlockBox block = block_geometry(before, 0);
    // The press goes to the middle of the first block. At 100 % a canvas pixel equals a template
    // unit, so the drag by (10, 3) must change x and y by exactly that.
    const QPoint from = on_canvas({ block.x + block.w / 2, block.y + block.h / 2 });
    mouse_drag(from, from + QPoint(10, 3));
    EXPECT_EQ(e.state().tmpl()["block"]["x"], before["block"]["x"].get<int>() + 10);
    EXPECT_EQ(e.state().tmpl()["block"]["y"], before["block"]["y"].get<int>() + 3);
    // The drag consists of several mouse moves but has to be undone in one step.
    EXPECT_EQ(e.state().undo_stack().size(), 1u);
    EXPECT_EQ(e.panel()->fields()[QStringLiteral("x")].text, QString::number(before["block"]["x"].get<int>() + 10));
    // Kept as a copy, because redo must restore exactly this state after the undo.
    const Json dragged = e.state().tmpl();
    // Undo is tried by keyboard here and by button below; both must lead back to the same
    // template.
    QTest::keyClick(e.canvas(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(e.state().tmpl(), before);
    click(QStringLiteral("redo_button"));
    EXPECT_EQ(e.state().tmpl(), dragged);
    click(QStringLiteral("undo_button"));
    EXPECT_EQ(e.state().tmpl(), before);
}

TEST_F(TemplateEditorTest, DragDistanceFollowsTheZoom)
{
    struct Case {
        const char* zoom;
        int moved;
    } cases[] = { { "100 %", 10 }, { "50 %", 20 } };
    // The mouse moves 10 canvas pixels in both rounds. At 50 % a template unit takes half a pixel,
    // so the element has to move 10 / 0.5 = 20 units.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        TemplateEditor& e = open(sample_match(6));
        show_at(QString::fromUtf8(c.zoom));
        const Json logo = e.state().tmpl()["nodes"][4];
        // The logo is addressed by its index; if the order of the preset changes, the test stops
        // here instead of dragging another element.
        ASSERT_EQ(logo["id"], "logo");
        // Pressing 70 units in from the corner lands inside the logo, which selects it and starts
        // the drag in one go.
        const QPoint from = on_canvas({ logo["x"].get<double>() + 70, logo["y"].get<double>() + 70 });
        mouse_drag(from, from + QPoint(10, 0));
        EXPECT_EQ(e.state().selected(), QStringLiteral("logo"));
        EXPECT_EQ(tree_selection(), QStringLiteral("logo"));
        EXPECT_EQ(e.state().tmpl()["nodes"][4]["x"], logo["x"].get<int>() + c.moved);
    }
}

TEST_F(TemplateEditorTest, ThePageFollowsTheDragAndGetsItsFineScalingAtRest)
{
    TemplateEditor& e = open(sample_match(6));
    // The page has to be scaled for this test, since without scaling the quick and the fine method
    // could give the same picture.
    show_at(QStringLiteral("Einpassen"));
    const BlockBox block = block_geometry(e.state().tmpl(), 0);
    const QPoint from = on_canvas({ block.x + 20, block.y + 20 });
    PageCanvas* canvas = e.canvas();
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
    // The copy keeps the old picture while the editor draws new ones.
    const QImage first = e.image();
    for (int step = 1; step <= 3; ++step) {
        // No events are processed between the two moves, so both fall to the same pending redraw.
        // The last round ends at 2 * 3 + 1 = 7, which is where the button is released below.
        QTest::mouseMove(canvas, from + QPoint(0, 2 * step));
        QTest::mouseMove(canvas, from + QPoint(0, 2 * step + 1)); // coalesced with the one before
        EXPECT_TRUE(e.render_scheduled());
        QApplication::processEvents(); // the one pending redraw runs
        EXPECT_FALSE(e.render_scheduled());
        EXPECT_TRUE(e.state().dragging());
    }
    EXPECT_NE(e.image(), first);
    // Taken while the button is still down, so this is the quickly scaled page.
    const QImage quick = canvas->page();
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, 7));
    EXPECT_TRUE(e.render_scheduled());
    // Waits for the redraw ordered by the release. The 60 seconds are an upper limit for slow
    // machines; the wait ends as soon as nothing is scheduled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !e.render_scheduled(); }, 60000));
    EXPECT_EQ(canvas->page().size(), quick.size());
    EXPECT_NE(canvas->page(), quick); // Lanczos now
    EXPECT_EQ(e.state().undo_stack().size(), 1u);
}

TEST_F(TemplateEditorTest, KeysNudgeAndTheWheelScrollsByNotches)
{
    TemplateEditor& e = open(sample_match(4));
    show_at(QStringLiteral("100 %"));
    const int x = e.state().tmpl()["block"]["x"].get<int>();
    // With Shift an arrow key moves by 10, without it by 1: 10 to the right and 1 back leave 9.
    QTest::keyClick(e.canvas(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(e.canvas(), Qt::Key_Left);
    EXPECT_EQ(e.state().tmpl()["block"]["x"], x + 9);

    auto* area = e.findChild<PreviewArea*>(QStringLiteral("preview_area"));
    QScrollBar* bar = area->verticalScrollBar();
    // Starts away from the top so that the bar has room to move up as well as down.
    bar->setValue(100);
    // Builds the event by hand to control the angle exactly; 120 is one notch of a usual wheel,
    // and negative values scroll down. It goes to the viewport, where a scroll area receives its
    // wheel events.
    const auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &event);
    };
    wheel(-120);
    EXPECT_EQ(bar->value(), 100 + PreviewArea::WHEEL_UNIT);
    wheel(60); // less than a notch
    EXPECT_EQ(bar->value(), 100 + PreviewArea::WHEEL_UNIT);
    // Two notches up from one unit below the start end one unit above it. The half notch before
    // does not change this, as 60 + 240 is still less than three notches.
    wheel(240);
    EXPECT_EQ(bar->value(), 100 - PreviewArea::WHEEL_UNIT);
}

TEST_F(TemplateEditorTest, TypedValuesApplyAfterAPauseOrNotAtAll)
{
    TemplateEditor& e = open(sample_match(4));
    const QImage before = e.image();
    // A decimal comma is accepted and stored as the number 12.5. The field belongs to the block,
    // which is selected in a newly opened editor.
    type(QStringLiteral("x"), QStringLiteral("12,5"));
    EXPECT_TRUE(e.property_scheduled());
    EXPECT_EQ(e.state().tmpl()["block"]["x"], 80); // not while the user may still be typing
    EXPECT_TRUE(QTest::qWaitFor([&] { return !e.property_scheduled(); }, 60000));
    EXPECT_EQ(e.state().tmpl()["block"]["x"], 12.5);
    // The redraw is scheduled separately from the value, so the image may still be the old one
    // when the value has arrived.
    EXPECT_TRUE(QTest::qWaitFor([&] { return e.image() != before; }, 60000)); // and the page follows

    // an unreadable value keeps the old row selected in the tree
    type(QStringLiteral("y"), QStringLiteral("hoch"));
    auto* tree = e.findChild<QTreeWidget*>(QStringLiteral("element_tree"));
    // Choosing another row forces the pending text to be applied first. As that fails, the choice
    // is taken back, and both the tree and the state stay on the block.
    tree->setCurrentItem(tree->topLevelItem(3));
    EXPECT_EQ(tree_selection(), BLOCK_ID);
    EXPECT_EQ(e.state().selected(), BLOCK_ID);
    EXPECT_EQ(e.status(), QStringLiteral("Eingabe prüfen: Y (px): „hoch“ ist keine Zahl."));

    // undo drops a value being typed that does not apply
    type(QStringLiteral("y"), QStringLiteral("hoch"));
    // The unreadable text never became an undo step, so this one undo takes back the applied x of
    // 12.5 and returns it to 80. The y field shows its stored value again.
    click(QStringLiteral("undo_button"));
    EXPECT_EQ(e.state().tmpl()["block"]["x"], 80);
    EXPECT_EQ(e.panel()->fields()[QStringLiteral("y")].text, QStringLiteral("505"));
}

TEST_F(TemplateEditorTest, OwnNodesThroughTheButtons)
{
    TemplateEditor& e = open(sample_match(4));
    // The block is selected at this point. It is part of the template, so removing is refused with
    // a hint, unlike the user's own text further down.
    click(QStringLiteral("remove_node"));
    EXPECT_EQ(e.status(), QStringLiteral("Vorlagenelemente können über „Element anzeigen“ ausgeblendet werden."));
    click(QStringLiteral("add_text"));
    // Copied before the removal below, after which the selection falls back to the block.
    const QString id = e.state().selected();
    EXPECT_TRUE(id.startsWith(QStringLiteral("custom_")));
    EXPECT_EQ(tree_selection(), id);
    EXPECT_EQ(e.panel()->heading()->text(), QStringLiteral("Eigener Text"));
    EXPECT_EQ(e.panel()->fields()[QStringLiteral("literal")].text, QStringLiteral("Eigener Text"));
    click(QStringLiteral("remove_node"));
    EXPECT_EQ(e.state().selected(), BLOCK_ID);

    click(QStringLiteral("add_paragraph")); // the match has no report
    ASSERT_EQ(m_dialogs.asked(QStringLiteral("information")).size(), 1u);
    EXPECT_EQ(m_dialogs.asked(QStringLiteral("information"))[0].title, QStringLiteral("Kein Bericht"));
}

TEST_F(TemplateEditorTest, ReportParagraphDialog)
{
    TemplateEditor& e = open(sample_match(4, REPORT));
    click(QStringLiteral("add_paragraph"));
    // The click has already returned while the dialog is open, so it can be found as a child of
    // the editor and operated from here.
    auto* dialog = e.findChild<ParagraphDialog*>(QStringLiteral("paragraph_dialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Berichtsabsatz einfügen"));
    auto* list = dialog->findChild<QComboBox*>(QStringLiteral("paragraph_list"));
    // One entry for the whole report and one for each of its three paragraphs.
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->itemText(0), QStringLiteral("Gesamter Bericht"));
    EXPECT_EQ(list->itemText(1), QStringLiteral("Absatz 1: Erster Absatz.…"));
    EXPECT_EQ(dialog->chosen(), 0); // the first paragraph
    EXPECT_EQ(dialog->shown_text(), QStringLiteral("Erster Absatz."));
    // choose() takes the row of the list, where 0 is the whole report, while chosen() above counts
    // paragraphs and gives 0 for the first one. Row 3 is therefore the third paragraph, stored
    // with the binding "paragraph:2" and labelled "Absatz 3".
    dialog->choose(0);
    EXPECT_EQ(dialog->shown_text(), REPORT);
    dialog->choose(3);
    dialog->findChild<QPushButton*>(QStringLiteral("insert_paragraph"))->click();
    EXPECT_EQ(e.state().tmpl()["nodes"].back()["binding"], "paragraph:2");
    EXPECT_EQ(e.state().tmpl()["nodes"].back()["label"], "Bericht · Absatz 3");
}

TEST_F(TemplateEditorTest, ClosingWithUnsavedChangesAsks)
{
    TemplateEditor& e = open(sample_match(6));
    e.show();
    // One nudge is enough to leave an unsaved change behind.
    press_key(Qt::Key_Right);
    // Answers are set before the action that asks, because the question is put and answered inside
    // close(). Cancel makes close() return false, and the window stays open.
    m_dialogs.answer_yes_no_cancel(ui::Answer::Cancel);
    EXPECT_FALSE(e.close());
    EXPECT_TRUE(e.isVisible());
    ASSERT_EQ(m_dialogs.asked(QStringLiteral("yes_no_cancel")).size(), 1u);
    EXPECT_EQ(m_dialogs.asked(QStringLiteral("yes_no_cancel"))[0].title, QStringLiteral("Ungespeicherte Vorlage"));
    EXPECT_EQ(m_dialogs.asked(QStringLiteral("yes_no_cancel"))[0].text,
        QStringLiteral("Änderungen vor dem Verlassen speichern?"));

    // The change is still unsaved after the cancelled attempt, so closing asks again. This time
    // the template is saved and selected under "6", the key of the main scope for six duels.
    m_dialogs.answer_yes_no_cancel(ui::Answer::Yes);
    EXPECT_TRUE(e.close());
    ASSERT_EQ(m_saves.size(), 1u);
    EXPECT_TRUE(m_saves[0]["active_layouts"].contains("6"));
}

TEST_F(TemplateEditorTest, AChosenTemplateClosedWithNoChangesNothing)
{
    // A copy of the built-in template under another name, stored and selected for the main scope
    // of four duels, so that the editor starts with it.
    Json stored = default_template(4);
    stored["name"] = "Meine";
    const Json settings = { { "layout_templates", { { "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", stored } } },
        { "active_layouts", { { "4", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa" } } } };
    TemplateEditor& e = open(sample_match(4), MAIN_MODE, MAIN_FORMAT, settings);
    auto* list = e.findChild<QComboBox*>(QStringLiteral("template_list"));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentText(), QStringLiteral("Meine"));
    list->setCurrentIndex(0);
    // Setting the index in code does not emit activated(), which Qt reserves for a choice by the
    // user, so the signal is sent by hand.
    Q_EMIT list->activated(0); // "Originalvorlage"
    EXPECT_FALSE(e.state().active_id());
    m_dialogs.answer_yes_no_cancel(ui::Answer::No);
    EXPECT_TRUE(e.close());
    // Declining the save must drop the switch to the built-in template: no save arrives, and the
    // settings still select the stored one.
    EXPECT_TRUE(m_saves.empty());
    EXPECT_EQ(e.state().settings(), settings);
}

TEST_F(TemplateEditorTest, ASaveWithWarningsListsThemAndStoresNothing)
{
    TemplateEditor& e = open(sample_match(4));
    click(QStringLiteral("add_rect"));
    // Neither typed value is waited for. Adding the next element and saving must each apply the
    // pending text first, or the warnings below would be missing.
    type(QStringLiteral("x"), QStringLiteral("1000"));
    click(QStringLiteral("add_ellipse"));
    type(QStringLiteral("y"), QStringLiteral("1900"));
    click(QStringLiteral("save_template"));
    EXPECT_NE(e.status(), TemplateEditor::SAVED_STATUS);
    ASSERT_EQ(m_dialogs.asked(QStringLiteral("error")).size(), 1u);
    EXPECT_EQ(m_dialogs.asked(QStringLiteral("error"))[0].title, QStringLiteral("Vorlage nicht gespeichert"));
    // Both elements reach over the edge of the 1080 × 1920 page, one to the right and one at the
    // bottom. A single dialog lists them, one per line.
    EXPECT_EQ(m_dialogs.asked(QStringLiteral("error"))[0].text,
        QStringLiteral("Eigene Fläche: außerhalb der Bildfläche.\nEigener Kreis: außerhalb der Bildfläche."));
    // A refused save must leave nothing half done: no settings are handed out and no template
    // becomes the active one.
    EXPECT_TRUE(m_saves.empty());
    EXPECT_FALSE(e.state().active_id());
}

TEST_F(TemplateEditorTest, SavingShowsTheStatusAndTheTemplateInTheList)
{
    TemplateEditor& e = open(sample_match(4));
    click(QStringLiteral("save_template"));
    EXPECT_EQ(e.status(), TemplateEditor::SAVED_STATUS);
    auto* list = e.findChild<QComboBox*>(QStringLiteral("template_list"));
    // The list holds the built-in template and the saved one, which is now current.
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentIndex(), 1);
    // Saving a copy adds a further entry and moves on to it instead of overwriting the first, so
    // there are two saves in all.
    click(QStringLiteral("save_copy"));
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentIndex(), 2);
    EXPECT_EQ(m_saves.size(), 2u);
}

TEST_F(TemplateEditorTest, ResetAsksAndUndoBringsTheTemplateBack)
{
    TemplateEditor& e = open(sample_match(4));
    // Gives the reset something to discard, so that the template differs from the built-in one.
    press_key(Qt::Key_Down, Qt::ShiftModifier);
    const Json changed = e.state().tmpl();
    m_dialogs.answer_yes_no(false);
    click(QStringLiteral("reset_template"));
    // Answering no must leave the template as it was.
    EXPECT_EQ(e.state().tmpl(), changed);
    m_dialogs.answer_yes_no(true);
    click(QStringLiteral("reset_template"));
    EXPECT_EQ(e.state().tmpl(), default_template(4));
    // Index 0 is the first of the two questions, the one answered with no.
    EXPECT_EQ(m_dialogs.asked(QStringLiteral("yes_no"))[0].title, QStringLiteral("Standard wiederherstellen"));
    // The reset is an undoable step like any other and brings back the moved block.
    click(QStringLiteral("undo_button"));
    EXPECT_EQ(e.state().tmpl(), changed);
}

TEST_F(TemplateEditorTest, ThemeTabAndOwnColours)
{
    TemplateEditor& e = open(sample_match(4));
    PropertyPanel* panel = e.panel();
    panel->set_theme_text(QStringLiteral("accent"), QStringLiteral("#D5AF36")); // what it shows already
    // Entering the value already shown must not create an undo step.
    EXPECT_TRUE(e.state().undo_stack().empty());
    panel->set_theme_text(QStringLiteral("accent"), QStringLiteral("#00FF00"));
    // Theme values apply at once, unlike the fields of the element tab, so there is nothing to
    // wait for.
    EXPECT_EQ(e.state().tmpl()["theme"]["accent"], "#00FF00");
    // Transparency ends at 100, so 200 is answered with a message in the status line.
    panel->set_theme_text(QStringLiteral("transparency"), QStringLiteral("200"));
    EXPECT_EQ(
        e.status(), QStringLiteral("Bitte eine gültige Farbe (#RRGGBB) bzw. Transparenz von 0 bis 100 eingeben."));
    click(QStringLiteral("reset_theme"));
    // Resetting empties the theme instead of writing the standard colours into it; the panel then
    // shows the standard value for the missing key.
    EXPECT_EQ(e.state().tmpl()["theme"], Json::object());
    EXPECT_EQ(panel->theme()[QStringLiteral("accent")], QStringLiteral("#D5AF36"));

    click(QStringLiteral("add_rect"));
    // The colour dialog is answered from the script, so its answer has to be ready before the
    // button is pressed.
    m_dialogs.answer_colour(QColor(0x11, 0x22, 0x33));
    click(QStringLiteral("pick_color"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !e.property_scheduled(); }, 60000)); // applied after the pause
    EXPECT_EQ(e.state().tmpl()["nodes"].back()["color"], "#112233");
}

TEST_F(TemplateEditorTest, TheSelfTestDrivePasses)
{
    for (const int rows : { 4, 6 }) {
        SCOPED_TRACE(rows);
        TemplateEditor& e = open(sample_match(rows));
        const Json before = e.state().tmpl();
        run_self_test(e);
        // The drive changes and saves templates on its way but has to leave the edited one as it
        // found it.
        EXPECT_EQ(e.state().tmpl(), before);
        ASSERT_FALSE(m_saves.empty());
        // The saves of both rounds gather in one list, so the last entry is looked at; its key is
        // the number of duels, "4" or "6".
        EXPECT_TRUE(m_saves.back()["active_layouts"].contains(std::to_string(rows)));
    }
}

TEST_F(TemplateEditorTest, ThePreviewShowsItsElementsToAssistiveTechnology)
{
    TemplateEditor& e = open(sample_match(6));
    show_at(QStringLiteral("Einpassen"));
    auto* tree = e.findChild<QTreeWidget*>(QStringLiteral("element_tree"));
    QTreeWidgetItem* chosen = nullptr; // the last element shown ("○" marks hidden ones)
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (!tree->topLevelItem(i)->text(0).startsWith(QStringLiteral("○")))
            chosen = tree->topLevelItem(i);
    ASSERT_NE(chosen, nullptr);
    tree->setCurrentItem(chosen); // the preview marks it

    // Asks Qt for the interface a screen reader would get, so the test sees the preview as such a
    // program does.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(e.canvas());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Canvas);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Seitenvorschau"));
    ASSERT_GT(face->childCount(), 1);
    // Accessible rectangles are in screen coordinates, so the canvas is converted to them as well;
    // this needs the window to be shown.
    const QRect page(e.canvas()->mapToGlobal(QPoint(0, 0)), e.canvas()->size());
    QStringList selected;
    for (int i = 0; i < face->childCount(); ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* child = face->child(i);
        ASSERT_NE(child, nullptr);
        // Parent, child and index must agree in both directions, or assistive programs lose their
        // place when moving through the elements.
        EXPECT_EQ(child->parent(), face);
        EXPECT_EQ(face->indexOfChild(child), i);
        EXPECT_EQ(child->role(), QAccessible::Graphic);
        EXPECT_FALSE(child->text(QAccessible::Name).isEmpty());
        // One pixel of slack on each side allows for rounding when scaled positions become whole
        // pixels.
        EXPECT_TRUE(page.adjusted(-1, -1, 1, 1).contains(child->rect()))
            << child->text(QAccessible::Name).toStdString();
        // Several children can be selected at once, because an element of the duel block appears
        // once per duel.
        if (child->state().selected)
            selected.append(child->text(QAccessible::Name));
    }
    // the element chosen in the list is the selected child, named as the list names it
    ASSERT_FALSE(selected.isEmpty());
    // The part from " · Duell" on is cut off, since the list has one row for all duels: "Name ·
    // Duell 3" is compared as "Name". Only the end of the row is compared, so text in front of the
    // name does not matter.
    for (const QString& name : selected)
        EXPECT_TRUE(chosen->text(0).endsWith(name.section(QStringLiteral(" · Duell"), 0, 0))) << name.toStdString();
    // the element drawn last lies on top at its centre
    QAccessibleInterface* last = face->child(face->childCount() - 1);
    // Elements may overlap, so the lookup by position has to prefer the one drawn later over those
    // beneath it.
    EXPECT_EQ(face->childAt(last->rect().center().x(), last->rect().center().y()), last);
}

} // namespace
} // namespace tarvo::layout
