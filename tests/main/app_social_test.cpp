/*
 * Checks the way from a loaded match to the social graphics window. A record parsed from a sample
 * PDF enters the main window through take_record, the tests then edit form fields in the widgets,
 * and the window is opened by a click on the button or by open_social. What the user would be told
 * is read back from m_dialogs, and what was saved is read back from settings.json.
 */
#include "app_fixture.h"

#include "graphics/social_window.h"
#include "reports/parser.h"
#include "store/store.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tarvo::test {
namespace {

reports::MatchRecord six_starters()
{
    return reports::parse(data_path(QStringLiteral("reports/Sportwinner_6erMannschaft.pdf")));
}

TEST_F(AppTest, SocialButtonFollowsThePassingCheck)
{
    auto* social = find<QPushButton>(QStringLiteral("social_button"));
    EXPECT_FALSE(social->isEnabled()); // nothing loaded
    // An empty league alone fails the check, so the button stays disabled although a match is
    // loaded.
    reports::MatchRecord failing = six_starters();
    failing.league.clear();
    m_app->take_record(failing);
    EXPECT_FALSE(social->isEnabled());
    m_app->take_record(six_starters());
    EXPECT_TRUE(social->isEnabled());

    // a click runs the check again: a field made wrong since shows the box and opens nothing
    field(QStringLiteral("date"))->setText(QStringLiteral("31.02.2024"));
    // 31 February has the shape of a date but is no real day.
    QTest::mouseClick(social, Qt::LeftButton);
    EXPECT_TRUE(m_app->findChildren<graphics::SocialWindow*>().isEmpty());
    ASSERT_EQ(m_dialogs.asked().size(), 1u);
    EXPECT_EQ(m_dialogs.asked().front().title, QStringLiteral("Bitte korrigieren"));
}

TEST_F(AppTest, SocialWindowGetsTheEditedMatchAndKeepsEveryOtherSetting)
{
    m_app->settings().set_browser(store::BrowserKind::Chrome);
    m_app->settings().set_login_enabled(true);
    m_app->take_record(six_starters());
    // The blanks around the name must be gone in the post text, where a single space stands before
    // "gegen".
    field(QStringLiteral("home"))->setText(QStringLiteral("  Korrigierter Heimverein "));
    graphics::SocialWindow* window = m_app->open_social();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_TRUE(window->post_text().contains(QStringLiteral("Korrigierter Heimverein gegen")));
    window->findChild<QComboBox*>(QStringLiteral("mode"))->setCurrentText(QStringLiteral("Kompakt"));
    window->findChild<QPushButton*>(QStringLiteral("save_button"))->click();
    ASSERT_FALSE(m_dialogs.asked(QStringLiteral("information")).empty());
    EXPECT_EQ(m_dialogs.asked(QStringLiteral("information")).back().title, QStringLiteral("Gespeichert"));
    // Comparing the whole file with the settings in memory catches a save that writes only the
    // social part and drops browser or login_enabled.
    const Json file = store::read_json(QStringLiteral("settings.json"), Json(), m_data.path());
    EXPECT_EQ(file, m_app->settings().map());
    EXPECT_EQ(file["browser"], "Chrome");
    EXPECT_EQ(file["login_enabled"], true);
    EXPECT_EQ(file["social"]["mode"], "Kompakt");
    window->close();
}

} // namespace
} // namespace tarvo::test
