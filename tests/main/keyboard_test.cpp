// The main window's shortcuts and mnemonics, pressed as a keyboard user presses them.
#include "app_fixture.h"
#include "keyboard_driver.h"

#include "main/settings_dialog.h"
#include "ui/accessibility.h"
#include "ui/keyboard.h"

#include <QAccessible>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <algorithm>

namespace tarvo::test {
namespace {

class KeyboardTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_app->set_transfer(
            [](const reports::MatchRecord&, const store::Settings&, const std::function<void(const QString&)>&,
                const std::function<void(const QString&)>&) { return QStringLiteral("Übergeben."); });
        activate(m_app.get());
    }

    void load_by_keyboard()
    {
        m_dialogs.answer_file(data_path(QStringLiteral("reports/Sportwinner_6erMannschaft.pdf")));
        press(m_app.get(), QKeySequence(Qt::CTRL | Qt::Key_O));
        ASSERT_TRUE(m_app->current().has_value());
    }
};

TEST_F(KeyboardTest, ShortcutsDoWhatTheirButtonsDo)
{
    load_by_keyboard();
    EXPECT_EQ(m_dialogs.asked(QStringLiteral("open_file")).size(), 1u);

    // F5 checks with the message box
    field(QStringLiteral("date"))->setText(QStringLiteral("kein Datum"));
    press(m_app.get(), QKeySequence(Qt::Key_F5));
    ASSERT_EQ(m_dialogs.asked(QStringLiteral("warning")).size(), 1u);
    EXPECT_EQ(m_dialogs.asked(QStringLiteral("warning")).front().title, QStringLiteral("Bitte korrigieren"));
    field(QStringLiteral("date"))->setText(m_app->current()->date);

    for (const QKeySequence& send :
        { QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter) }) {
        SCOPED_TRACE(send.toString().toStdString());
        press(m_app.get(), send);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !m_app->busy(); }, 60000));
        EXPECT_EQ(m_app->status()->text(), QStringLiteral("Übergeben."));
        m_app->status()->clear();
    }

    // the load kept the PDF's folder in settings.json: whether a key saves shows in a fresh file
    ASSERT_TRUE(QFile::remove(QDir(m_data.path()).filePath(QStringLiteral("settings.json"))));
    press(m_app.get(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    QPointer<app::SettingsDialog> settings = m_app->findChild<app::SettingsDialog*>();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
    // Esc closes the dialog without saving; Return saves
    activate(settings);
    press(settings, QKeySequence(Qt::Key_Escape));
    EXPECT_TRUE(settings.isNull() || !settings->isVisible());
    EXPECT_FALSE(QFile::exists(QDir(m_data.path()).filePath(QStringLiteral("settings.json"))));
    activate(m_app.get());
    press(m_app.get(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    ASSERT_FALSE(m_app->findChildren<app::SettingsDialog*>().isEmpty());
    settings = m_app->findChildren<app::SettingsDialog*>().last();
    activate(settings);
    press(settings, QKeySequence(Qt::Key_Return));
    EXPECT_TRUE(settings.isNull() || !settings->isVisible());
    EXPECT_TRUE(QFile::exists(QDir(m_data.path()).filePath(QStringLiteral("settings.json"))));
}

TEST_F(KeyboardTest, ShortcutsDoNothingWhereTheirButtonDoesNothing)
{
    // no match yet: F5 changes nothing and asks nothing; the send keys say to load a report first
    press(m_app.get(), QKeySequence(Qt::Key_F5));
    EXPECT_TRUE(m_dialogs.asked().empty());
    press(m_app.get(), QKeySequence(Qt::CTRL | Qt::Key_Return));
    ASSERT_EQ(m_dialogs.asked().size(), 1u);
    EXPECT_EQ(m_dialogs.asked()[0].title, QStringLiteral("Übergabe nicht möglich"));
    EXPECT_EQ(m_app->status()->text(), QStringLiteral("PDF auswählen. Automatisches Absenden ist ausgeschaltet."));
}

TEST_F(KeyboardTest, MnemonicsReachTheFieldsAndButtons)
{
    load_by_keyboard();
    press_mnemonic(m_app.get(), QStringLiteral("Heim"));
    EXPECT_EQ(QApplication::focusWidget(), field(QStringLiteral("home")));
    press(m_app.get(), QKeySequence(Qt::Key_Tab));
    EXPECT_EQ(QApplication::focusWidget(), field(QStringLiteral("away")));
    press(m_app.get(), QKeySequence::SelectAll);
    type(m_app.get(), QStringLiteral("KC Gäste"));
    EXPECT_EQ(m_app->collect().away, QStringLiteral("KC Gäste"));

    // a mnemonic clicks its button as a mouse would, a moment later
    press_mnemonic(m_app.get(), QStringLiteral("Meldung mit Bericht senden"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_app->send_report()->isChecked(); }, 10000));
    press_mnemonic(m_app.get(), QStringLiteral("Redaktioneller Spielbericht (optional)"));
    EXPECT_EQ(QApplication::focusWidget(), m_app->report());
    // Tab leaves the report text instead of writing a tab into it
    press(m_app.get(), QKeySequence(Qt::Key_Tab));
    EXPECT_NE(QApplication::focusWidget(), m_app->report());
    EXPECT_FALSE(m_app->report()->toPlainText().contains(QLatin1Char('\t')));

    m_app->status()->clear();
    press_mnemonic(m_app.get(), QStringLiteral("Plausibilität prüfen"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return !m_app->status()->text().isEmpty(); }, 10000));
    EXPECT_EQ(m_app->status()->text(),
        QStringLiteral("Plausibilitätsprüfung bestanden. Bitte Namen, Liga und Datum kontrollieren."));
}

TEST_F(KeyboardTest, TheStatusLineIsAStatusBarAndAnnouncesNewMessages)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(m_app->status());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::StatusBar);
    EXPECT_TRUE(face->state().readOnly);
    EXPECT_EQ(face->text(QAccessible::Name), m_app->status()->text());

    std::vector<std::pair<QObject*, QAccessible::Event>> events;
    ui::set_announcer([&events](QAccessibleEvent& event) { events.emplace_back(event.object(), event.type()); });
    load_by_keyboard();
    ui::set_announcer({});
    for (const QAccessible::Event kind : { QAccessible::NameChanged, QAccessible::Alert }) {
        SCOPED_TRACE(int(kind));
        EXPECT_NE(
            std::find(events.begin(), events.end(), std::pair<QObject*, QAccessible::Event>(m_app->status(), kind)),
            events.end());
    }
    EXPECT_EQ(face->text(QAccessible::Name),
        QStringLiteral("Plausibilitätsprüfung bestanden. Bitte Namen, Liga und Datum kontrollieren."));
}

} // namespace
} // namespace tarvo::test
