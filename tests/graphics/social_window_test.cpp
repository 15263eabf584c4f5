#include "graphics/social_window.h"
#include "ui/keyboard.h"

#include "canvas/club_themes.h"
#include "core/errors.h"
#include "graphics/social.h"
#include "keyboard_driver.h"
#include "layout/editor_preview.h"
#include "layout/template_editor.h"
#include "record_builder.h"
#include "scripted_dialogs.h"
#include "store/store.h"
#include "test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tarvo::graphics {
namespace {

using test::sample_match;

const QString TALL = QStringLiteral("9:16 · 1080 × 1920");
const QString REPORT = QStringLiteral("Ein knapper Sieg.\n\nDas Schlusspaar entschied.");
const QString NO_REPORT_PAGE = QStringLiteral("Berichtsseite aktiviert, aber kein redaktioneller Bericht vorhanden.");

QString info_line(int page, int count, const QString& format)
{
    return QStringLiteral("Bild %1 von %2 · %3 · PNG\nExportiert lokal. Es wird nichts veröffentlicht.")
        .arg(page)
        .arg(count)
        .arg(format);
}

// Equal up to the anti-aliasing of glyphs, which Qt may shade a little differently on another thread.
bool nearly_same(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return false;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            if (std::abs(qRed(p[col]) - qRed(q[col])) > 24 || std::abs(qGreen(p[col]) - qGreen(q[col])) > 24
                || std::abs(qBlue(p[col]) - qBlue(q[col])) > 24)
                return false;
    }
    return true;
}

// A child of a window by its object name.
template <typename W> W* child(const QWidget* parent, const QString& name)
{
    W* w = parent->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
}

// A button of a window pressed, as a click presses it.
void click_button(const QWidget* parent, const QString& name)
{
    if (auto* button = child<QPushButton>(parent, name))
        button->click();
}

// "Vorlage bearbeiten … · gewählte Darstellung" pressed: the editor it opened, or null.
layout::TemplateEditor* open_editor(const SocialWindow& window)
{
    click_button(&window, QStringLiteral("edit_template_button"));
    return window.findChild<layout::TemplateEditor*>(QStringLiteral("template_editor"));
}

// The program settings of another window's keys, which every save must keep.
Json others_keys()
{
    return { { "browser", "Firefox" }, { "auto", true }, { "login_username", "wart" } };
}

class SocialWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_data.isValid()); }

    SocialWindow& open(const reports::MatchRecord& record)
    {
        m_window = std::make_unique<SocialWindow>(m_settings, m_data.path(), record, m_dialogs);
        return *m_window;
    }

    Json saved_file() const { return store::read_json(QStringLiteral("settings.json"), Json(), m_data.path()); }

    template <typename W> W* find(const QString& name) const { return child<W>(m_window.get(), name); }
    void click(const QString& name) const { click_button(m_window.get(), name); }
    // Waits until the render that a change scheduled has reached the preview (only a guard against a
    // hang: on a busy machine the background render may take many seconds).
    void wait_for_render() const
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_window->render_scheduled(); }, 60000));
    }

    // A design field typed over, as the user types into it.
    void type(const QString& name, const QString& text) const
    {
        QLineEdit* field = find<QLineEdit>(name);
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    // An entry of a list picked.
    void pick(const QString& name, const QString& text) const { find<QComboBox>(name)->setCurrentText(text); }

    QTemporaryDir m_data;
    store::Settings m_settings { others_keys() };
    test::ScriptedDialogs m_dialogs;
    std::unique_ptr<SocialWindow> m_window;
};

TEST_F(SocialWindowTest, OpensWithItsPagesRenderedAndTheNoteThatNothingIsPublished)
{
    SocialWindow& w = open(sample_match(6));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Social Media · Vorschau und Bildexport"));
    EXPECT_EQ(w.size(), QSize(1160, 820));
    EXPECT_EQ(w.minimumSize(), QSize(950, 730));
    ASSERT_EQ(w.images().size(), 1); // the defaults: "Ausführlich" in 9:16
    EXPECT_EQ(w.images()[0].size(), QSize(1080, 1920));
    EXPECT_EQ(w.mode(), QStringLiteral("Ausführlich"));
    EXPECT_EQ(w.format(), TALL);
    EXPECT_EQ(w.info(), info_line(1, 1, TALL));
    // a fresh data folder: the home team is the sender, with its club's colours and logo
    EXPECT_EQ(w.value(QStringLiteral("sender")), sample_match(6).home);
    EXPECT_EQ(w.value(QStringLiteral("logo")), qstr(canvas::preset(sample_match(6).home)["logo"]));
    EXPECT_EQ(w.value(QStringLiteral("transparency")), QStringLiteral("86"));
    EXPECT_FALSE(find<QCheckBox>(QStringLiteral("include_report"))->isEnabled());
    EXPECT_EQ(w.post_text(), canvas::caption(sample_match(6), canvas::match_defaults(sample_match(6))));
    QStringList buttons;
    for (const QPushButton* b : w.findChildren<QPushButton*>())
        buttons.append(ui::plain_text(b->text()));
    for (const char* text : { "Eigenes Logo auswählen …", "Standardlogo verwenden", "Wählen",
             "Alle Einstellungen / Vereinsvorlage speichern", "Text aus Spieldaten neu erstellen", "Text kopieren",
             "Bilder und Text exportieren …", "Vorlage bearbeiten … · gewählte Darstellung", "◀ Vorheriges Bild",
             "Nächstes Bild ▶" })
        EXPECT_TRUE(buttons.contains(QString::fromUtf8(text))) << text;
    EXPECT_EQ(buttons.count(QStringLiteral("Wählen")), 4);
}

TEST_F(SocialWindowTest, PagesOfEachModeAndWrappingNavigation)
{
    SocialWindow& w = open(sample_match(6, REPORT));
    pick(QStringLiteral("mode"), QStringLiteral("Detailserie"));
    find<QCheckBox>(QStringLiteral("include_report"))->setChecked(true);
    wait_for_render();
    ASSERT_EQ(w.images().size(), 5);
    click(QStringLiteral("previous_button")); // from the first to the last
    EXPECT_EQ(w.page(), 4);
    EXPECT_EQ(w.info(), info_line(5, 5, TALL));
    click(QStringLiteral("next_button")); // and round to the first
    EXPECT_EQ(w.page(), 0);
    click(QStringLiteral("previous_button"));
    pick(QStringLiteral("mode"), QStringLiteral("Kompakt"));
    wait_for_render();
    ASSERT_EQ(w.images().size(), 1);
    EXPECT_EQ(w.page(), 0);
    EXPECT_EQ(w.info(), info_line(1, 1, TALL));
}

TEST_F(SocialWindowTest, ReportBoxOnlyForTheDetailserieAndKeepsItsValue)
{
    SocialWindow& w = open(sample_match(4, REPORT));
    auto* box = find<QCheckBox>(QStringLiteral("include_report"));
    pick(QStringLiteral("mode"), QStringLiteral("Detailserie"));
    EXPECT_TRUE(box->isEnabled());
    box->setChecked(true);
    pick(QStringLiteral("mode"), QStringLiteral("Kompakt"));
    EXPECT_FALSE(box->isEnabled());
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(w.current()["include_report_page"], true); // still passed
    pick(QStringLiteral("mode"), QStringLiteral("Detailserie"));
    EXPECT_TRUE(box->isChecked());
}

TEST_F(SocialWindowTest, ARenderErrorKeepsTheWindowUsable)
{
    SocialWindow& w = open(sample_match(6));
    pick(QStringLiteral("mode"), QStringLiteral("Detailserie"));
    find<QCheckBox>(QStringLiteral("include_report"))->setChecked(true);
    wait_for_render();
    EXPECT_TRUE(w.images().isEmpty());
    EXPECT_EQ(w.info(), NO_REPORT_PAGE);
    EXPECT_TRUE(find<QLabel>(QStringLiteral("preview"))->pixmap().isNull());
    click(QStringLiteral("next_button"));
    EXPECT_EQ(w.page(), 0);
    EXPECT_EQ(w.info(), NO_REPORT_PAGE);
    find<QCheckBox>(QStringLiteral("include_report"))->setChecked(false);
    wait_for_render();
    EXPECT_EQ(w.images().size(), 4);
}

TEST_F(SocialWindowTest, ABurstOfChangesRendersOnceInTheBackground)
{
    SocialWindow& w = open(sample_match(4));
    QSignalSpy rendered(&w, &SocialWindow::rendered);
    for (const char* title : { "D", "DE", "DER", "DERBY" })
        type(QStringLiteral("title"), QString::fromLatin1(title));
    EXPECT_TRUE(w.render_scheduled());
    // only a guard against a hang: on a busy machine the background render may take many seconds
    ASSERT_TRUE(rendered.wait(60000));
    EXPECT_FALSE(rendered.wait(SocialWindow::RENDER_DELAY_MS + 300)); // no second render follows
    EXPECT_EQ(rendered.count(), 1);
    EXPECT_FALSE(w.render_scheduled());
    const QList<QImage> expected = render(sample_match(4), w.current(), w.mode(), w.format());
    EXPECT_TRUE(nearly_same(w.images()[0], expected[0]));
    Json first = w.current();
    first["title"] = "D";
    EXPECT_FALSE(nearly_same(w.images()[0], render(sample_match(4), first, w.mode(), w.format())[0]));
}

TEST_F(SocialWindowTest, ASynchronousRenderOutdatesTheBackgroundOne)
{
    SocialWindow& w = open(sample_match(4));
    QSignalSpy rendered(&w, &SocialWindow::rendered);
    type(QStringLiteral("title"), QStringLiteral("ALT"));
    type(QStringLiteral("title"), QStringLiteral("NEU"));
    // a template save renders at once on the GUI thread
    layout::TemplateEditor* editor = open_editor(w);
    ASSERT_NE(editor, nullptr);
    click_button(editor, QStringLiteral("save_template"));
    EXPECT_EQ(rendered.count(), 1);
    EXPECT_FALSE(w.render_scheduled());
    EXPECT_FALSE(rendered.wait(SocialWindow::RENDER_DELAY_MS + 500));
    EXPECT_TRUE(nearly_same(w.images()[0], render(sample_match(4), w.current(), w.mode(), w.format())[0]));
}

TEST_F(SocialWindowTest, PickingAClubAppliesItsPresetOrItsStoredTheme)
{
    m_settings.set_club_theme(QStringLiteral("SKC Birkwang"),
        Json { { "sender", "SKC Birkwang" }, { "accent", "#010203" }, { "title", "HEIMSPIEL" }, { "logo", "" },
            { "mode", "Kompakt" }, { "format", "1:1 · 1080 × 1080" } });
    SocialWindow& w = open(sample_match(4));
    auto* sender = find<QComboBox>(QStringLiteral("sender"));
    type(QStringLiteral("title"), QStringLiteral("EIGEN"));

    Q_EMIT sender->activated(sender->findText(QStringLiteral("ESV Ostwinkel")));
    EXPECT_EQ(w.value(QStringLiteral("sender")), QStringLiteral("ESV Ostwinkel"));
    EXPECT_EQ(w.value(QStringLiteral("accent")), QStringLiteral("#608FFF"));
    EXPECT_EQ(w.value(QStringLiteral("logo")), QStringLiteral("club:esv_ostwinkel.png"));
    EXPECT_EQ(w.value(QStringLiteral("title")), QStringLiteral("EIGEN")); // not part of a preset
    EXPECT_EQ(w.mode(), QStringLiteral("Ausführlich"));

    Q_EMIT sender->activated(sender->findText(QStringLiteral("SKC Birkwang")));
    EXPECT_EQ(w.value(QStringLiteral("accent")), QStringLiteral("#010203"));
    EXPECT_EQ(w.value(QStringLiteral("title")), QStringLiteral("HEIMSPIEL"));
    EXPECT_EQ(w.value(QStringLiteral("logo")), QString());
    EXPECT_EQ(w.mode(), QStringLiteral("Kompakt"));
    EXPECT_EQ(w.format(), QStringLiteral("1:1 · 1080 × 1080"));

    sender->setEditText(QStringLiteral("KC Eulen Grauwerth")); // typed, not picked: only the sender changes
    EXPECT_EQ(w.value(QStringLiteral("accent")), QStringLiteral("#010203"));
}

TEST_F(SocialWindowTest, SavingStoresTheDesignAndKeepsOtherWindowsKeys)
{
    const reports::MatchRecord record = sample_match(4);
    struct Case {
        const char* sender;
        bool club_theme;
    } cases[] = { { "SKC Birkwang", true }, { "Eigener Verein", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sender);
        m_settings = store::Settings(others_keys());
        open(record);
        find<QComboBox>(QStringLiteral("sender"))->setEditText(QString::fromUtf8(c.sender));
        pick(QStringLiteral("mode"), QStringLiteral("Kompakt"));
        find<QPlainTextEdit>(QStringLiteral("post_text"))->setPlainText(QStringLiteral("Mein Beitrag"));
        click(QStringLiteral("save_button"));
        const Json file = saved_file();
        EXPECT_EQ(file, m_settings.map());
        const Json others = others_keys();
        for (const auto& [key, value] : others.items())
            EXPECT_EQ(file[key], value) << key;
        EXPECT_EQ(file["social"]["sender"], c.sender);
        EXPECT_EQ(file["social"]["mode"], "Kompakt");
        EXPECT_EQ(file.contains("club_themes"), c.club_theme);
        EXPECT_EQ(file["social_drafts"][store::identity(record).toStdString()], "Mein Beitrag");
        ASSERT_FALSE(m_dialogs.asked(QStringLiteral("information")).empty());
        EXPECT_EQ(m_dialogs.asked(QStringLiteral("information")).back().title, QStringLiteral("Gespeichert"));
    }
    // the post text comes back for this match, and the caption for another one
    EXPECT_EQ(open(record).post_text(), QStringLiteral("Mein Beitrag"));
    reports::MatchRecord other = record;
    other.home = QStringLiteral("Andere Heimmannschaft");
    EXPECT_EQ(open(other).post_text(), canvas::caption(other, working_settings(m_settings, other)));
    EXPECT_EQ(open(record).mode(), QStringLiteral("Kompakt"));
}

TEST_F(SocialWindowTest, AStoredDesignWinsOverTheHomeTeam)
{
    m_settings.set_social({ { "sender", "Mein Verein" }, { "logo", "" }, { "accent", "#123456" } });
    SocialWindow& w = open(sample_match(4));
    EXPECT_EQ(w.value(QStringLiteral("sender")), QStringLiteral("Mein Verein"));
    EXPECT_EQ(w.value(QStringLiteral("logo")), QString());
    EXPECT_EQ(w.value(QStringLiteral("accent")), QStringLiteral("#123456"));
    EXPECT_TRUE(w.post_text().contains(QStringLiteral("Mein Verein")));
}

TEST_F(SocialWindowTest, AChangedSenderRewritesTheGeneratedPostTextButNotTheUsersOwn)
{
    SocialWindow& w = open(sample_match(4));
    auto* sender = find<QComboBox>(QStringLiteral("sender"));
    Q_EMIT sender->activated(sender->findText(QStringLiteral("ESV Ostwinkel")));
    EXPECT_EQ(w.post_text(), canvas::caption(sample_match(4), w.current()));
    EXPECT_TRUE(w.post_text().contains(QStringLiteral("ESV Ostwinkel")));
    sender->setEditText(QStringLiteral("Getippter Verein"));
    EXPECT_TRUE(w.post_text().contains(QStringLiteral("Getippter Verein")));

    find<QPlainTextEdit>(QStringLiteral("post_text"))->setPlainText(QStringLiteral("Mein eigener Text"));
    sender->setEditText(QStringLiteral("Noch ein Verein"));
    EXPECT_EQ(w.post_text(), QStringLiteral("Mein eigener Text"));
}

TEST_F(SocialWindowTest, ClosingWithAnUnsavedDesignAsksFirst)
{
    struct Case {
        const char* name;
        ui::Answer answer;
        bool closes;
        bool stored;
    } cases[] = {
        { "Abbrechen", ui::Answer::Cancel, false, false },
        { "Nein", ui::Answer::No, true, false },
        { "Ja", ui::Answer::Yes, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_settings = store::Settings(others_keys());
        m_dialogs.clear_asked();
        SocialWindow& w = open(sample_match(4));
        w.show();
        // unchanged: closes without a question
        EXPECT_TRUE(w.close());
        EXPECT_TRUE(m_dialogs.asked(QStringLiteral("yes_no_cancel")).empty());
        test::activate(&w);
        type(QStringLiteral("accent"), QStringLiteral("#00FF00"));
        m_dialogs.answer_yes_no_cancel(c.answer);
        test::press(&w, QKeySequence(Qt::Key_Escape));
        const auto asked = m_dialogs.asked(QStringLiteral("yes_no_cancel"));
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, QStringLiteral("Änderungen vor dem Verlassen speichern?"));
        EXPECT_EQ(w.isVisible(), !c.closes);
        EXPECT_EQ(m_settings.map().contains("social"), c.stored);
    }
}

TEST_F(SocialWindowTest, EscapeInAnOpenDropDownClosesOnlyTheList)
{
    SocialWindow& w = open(sample_match(4));
    test::activate(&w);
    type(QStringLiteral("accent"), QStringLiteral("#00FF00"));
    auto* mode = find<QComboBox>(QStringLiteral("mode"));
    mode->showPopup();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(m_dialogs.asked(QStringLiteral("yes_no_cancel")).empty());
    // the next Escape is the window's: it asks before the changed design is lost
    m_dialogs.answer_yes_no_cancel(ui::Answer::Cancel);
    test::press(&w, QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(m_dialogs.asked(QStringLiteral("yes_no_cancel")).size(), 1u);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(SocialWindowTest, ADesignThatDoesNotRenderIsNotStored)
{
    open(sample_match(4));
    type(QStringLiteral("background"), QStringLiteral("keine Farbe"));
    click(QStringLiteral("save_button"));
    EXPECT_TRUE(m_dialogs.asked(QStringLiteral("information")).empty());
    ASSERT_EQ(m_dialogs.asked(QStringLiteral("error")).size(), 1u);
    EXPECT_EQ(m_dialogs.asked(QStringLiteral("error"))[0].title, QStringLiteral("Gestaltung prüfen"));
    EXPECT_EQ(m_settings.map(), others_keys());
    EXPECT_FALSE(QFileInfo::exists(m_data.filePath(QStringLiteral("settings.json"))));
}

TEST_F(SocialWindowTest, ExportWritesTheFolderAndRemembersIt)
{
    QTemporaryDir target;
    m_settings.set_export_folder(QStringLiteral("/vorher"));
    SocialWindow& w = open(sample_match(4));

    m_dialogs.answer_folder(QString()); // cancelled: nothing, silently
    click(QStringLiteral("export_button"));
    EXPECT_EQ(m_dialogs.asked().size(), 1u);
    EXPECT_EQ(m_dialogs.asked(QStringLiteral("folder"))[0].title, QStringLiteral("Zielordner wählen"));
    EXPECT_EQ(m_dialogs.asked(QStringLiteral("folder"))[0].text, QStringLiteral("/vorher"));

    m_dialogs.answer_folder(target.path());
    click(QStringLiteral("export_button"));
    ASSERT_EQ(m_dialogs.asked(QStringLiteral("information")).size(), 1u);
    EXPECT_EQ(m_dialogs.asked(QStringLiteral("information")).back().title, QStringLiteral("Export fertig"));
    const QString created = m_dialogs.asked(QStringLiteral("information")).back().text; // the folder made
    ASSERT_FALSE(created.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(QDir(created).filePath(QStringLiteral("01.png"))));
    EXPECT_EQ(test::read_file(QDir(created).filePath(QStringLiteral("Beitrag.txt"))),
        w.post_text().replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toUtf8());
    EXPECT_EQ(m_settings.export_folder(), target.path());
    EXPECT_EQ(saved_file()["export_folder"], jstr(target.path()));
    EXPECT_EQ(saved_file()["browser"], "Firefox");

    // a folder that cannot be made: the error box, and the remembered folder stays
    const QString blocked = target.filePath(QStringLiteral("datei"));
    test::write_file(blocked, "x");
    m_dialogs.answer_folder(blocked + QStringLiteral("/unter"));
    click(QStringLiteral("export_button"));
    EXPECT_EQ(m_dialogs.asked(QStringLiteral("information")).size(), 1u); // no second "Export fertig"
    EXPECT_EQ(m_dialogs.asked(QStringLiteral("error")).back().title, QStringLiteral("Export nicht möglich"));
    EXPECT_EQ(m_settings.export_folder(), target.path());
}

TEST_F(SocialWindowTest, ColoursLogoAndPostTextActions)
{
    SocialWindow& w = open(sample_match(4));
    m_dialogs.answer_colour(QColor(0x12, 0xAB, 0xEF));
    click(QStringLiteral("accent_button"));
    EXPECT_EQ(w.value(QStringLiteral("accent")), QStringLiteral("#12abef"));
    m_dialogs.answer_colour(std::nullopt);
    click(QStringLiteral("accent_button"));
    EXPECT_EQ(w.value(QStringLiteral("accent")), QStringLiteral("#12abef"));
    EXPECT_EQ(m_dialogs.asked(QStringLiteral("colour"))[0].title, QStringLiteral("Farbe auswählen"));

    m_dialogs.answer_file(QStringLiteral("/bilder/logo.png"));
    click(QStringLiteral("logo_button"));
    EXPECT_EQ(w.value(QStringLiteral("logo")), QStringLiteral("/bilder/logo.png"));
    EXPECT_EQ(m_dialogs.asked(QStringLiteral("open_file"))[0].text, QStringLiteral("Logo (*.png *.jpg *.jpeg)"));
    click(QStringLiteral("default_logo_button"));
    EXPECT_EQ(w.value(QStringLiteral("logo")), QString());

    find<QPlainTextEdit>(QStringLiteral("post_text"))->setPlainText(QStringLiteral("bearbeitet"));
    m_dialogs.answer_yes_no(false);
    click(QStringLiteral("reset_text_button"));
    EXPECT_EQ(w.post_text(), QStringLiteral("bearbeitet"));
    m_dialogs.answer_yes_no(true);
    click(QStringLiteral("reset_text_button"));
    EXPECT_EQ(w.post_text(), canvas::caption(sample_match(4), w.current()));
    EXPECT_EQ(m_dialogs.asked(QStringLiteral("yes_no"))[0].title, QStringLiteral("Text neu erstellen"));

    click(QStringLiteral("copy_button"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), w.post_text());
    EXPECT_EQ(w.info(), QStringLiteral("Beitragstext kopiert."));
}

TEST_F(SocialWindowTest, ASavedTemplateIsStoredActiveAndUsedByEveryRender)
{
    const reports::MatchRecord record = sample_match(6);
    SocialWindow& w = open(record);
    const QImage before = w.images()[0];
    layout::TemplateEditor* editor = open_editor(w);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowModality(), Qt::ApplicationModal);
    QTest::keyClick(editor->canvas(), Qt::Key_Down, Qt::ShiftModifier); // the duel blocks 10 px lower
    click_button(editor, QStringLiteral("save_template"));
    ASSERT_EQ(editor->status(), layout::TemplateEditor::SAVED_STATUS);

    const Json file = saved_file();
    EXPECT_EQ(file["browser"], "Firefox");
    ASSERT_TRUE(file["social"]["active_layouts"].contains("6"));
    const std::string id = file["social"]["active_layouts"]["6"];
    EXPECT_EQ(file["social"]["layout_templates"][id]["block"]["y"], editor->state().tmpl()["block"]["y"]);
    EXPECT_EQ(file, m_settings.map());
    EXPECT_EQ(w.current()["active_layouts"]["6"], id);

    // the preview shows it at once, and so does every render from the stored settings (the upload picture)
    EXPECT_NE(w.images()[0], before);
    const QList<QImage> stored = render(record, file["social"], QStringLiteral("Ausführlich"), TALL);
    EXPECT_EQ(stored[0], w.images()[0]);
    EXPECT_TRUE(editor->close());
}

TEST_F(SocialWindowTest, AFailedWriteFailsTheTemplateSave)
{
    SocialWindow& w = open(sample_match(4));
    // the data folder is a file: settings.json cannot be written
    QTemporaryDir other;
    const QString blocked = other.filePath(QStringLiteral("datei"));
    test::write_file(blocked, "x");
    SocialWindow blocked_window(m_settings, blocked, sample_match(4), m_dialogs);
    layout::TemplateEditor* editor = open_editor(blocked_window);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor->canvas(), Qt::Key_Right);
    click_button(editor, QStringLiteral("save_template"));
    EXPECT_NE(editor->status(), layout::TemplateEditor::SAVED_STATUS);
    ASSERT_EQ(m_dialogs.asked(QStringLiteral("error")).size(), 1u);
    EXPECT_EQ(m_dialogs.asked(QStringLiteral("error"))[0].title, QStringLiteral("Vorlage nicht gespeichert"));
    EXPECT_EQ(m_settings.map(), others_keys());
    EXPECT_FALSE(editor->state().active_id());
    m_dialogs.answer_yes_no_cancel(ui::Answer::No);
    EXPECT_TRUE(editor->close());
    (void)w;
}

} // namespace
} // namespace tarvo::graphics
