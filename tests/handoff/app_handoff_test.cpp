// The main window's send button running the real browser handoff against the test website.
#include "app_on_test_site.h"
#include "browser_fixture.h"
#include "scripted_dialogs.h"
#include "test_support.h"

#include "handoff/transfer.h"
#include "image_handoff/qr_window.h"
#include "main/app.h"
#include "main/start_settings.h"
#include "reports/parser.h"
#include "store/store.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::test::SiteOptions;
using tarvo::test::TestSite;

namespace {

// Screenshots for maintainers: with TARVO_SCREENSHOT set (a PNG path) and a real display
// (scripts/xvfb, QT_QPA_PLATFORM=xcb), the shown window is captured with ImageMagick's import.
void screenshot(QWidget& window)
{
    const QString path = qEnvironmentVariable("TARVO_SCREENSHOT");
    if (path.isEmpty())
        return;
    window.show();
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QTest::qWait(50);
    }
    QProcess::execute(QStringLiteral("import"), { QStringLiteral("-window"), QStringLiteral("root"), path });
    // the main window alone as well, since the QR window that the confirmation opens covers part of it
    const QString stem = path.endsWith(QStringLiteral(".png")) ? path.chopped(4) : path;
    window.grab().save(stem + QStringLiteral("-main.png"));
}

TEST(AppHandoff, AutomaticHandoffEndsWithTheConfirmationInTheStatusLine)
{
    TARVO_REQUIRE_CHROMIUM();
    TestSite site;
    QTemporaryDir data;
    test::ScriptedDialogs dialogs;
    store::Settings settings;
    settings.set_browser(store::BrowserKind::Chrome);
    settings.set_automatic(true);
    app::App window(dialogs, settings, data.path());
    test::send_to_test_site(window, site, data.path());
    window.set_preview_options(site.http_options()); // the QR window's preview comes from the test site
    window.take_record(reports::parse(test::data_path(QStringLiteral("reports/Sportwinner_6erMannschaft.pdf"))));
    QSignalSpy images(&window, &app::App::image_uploaded);
    auto* send = window.findChild<QPushButton*>(QStringLiteral("send_button"));
    ASSERT_NE(send, nullptr);
    ASSERT_TRUE(send->isEnabled());

    send->click();
    EXPECT_TRUE(window.busy());
    EXPECT_FALSE(send->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!window.busy(), 120000);

    EXPECT_TRUE(send->isEnabled());
    EXPECT_EQ(window.status()->text(), QStringLiteral("Übermittlung bestätigt: ") + SiteOptions().confirmation);
    EXPECT_TRUE(dialogs.asked().empty());
    ASSERT_EQ(site.uploads().size(), 1u);
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images.front().front().toString(), site.uploads().front().url);
    // the confirmed upload opened its QR window, which shows the picture the site received
    const auto qr_windows = window.findChildren<image_handoff::QrWindow*>();
    ASSERT_EQ(qr_windows.size(), 1);
    EXPECT_EQ(qr_windows.front()->link(), site.uploads().front().url);
    auto* preview = qr_windows.front()->findChild<QLabel*>(QStringLiteral("qr_preview"));
    QTRY_VERIFY_WITH_TIMEOUT(!preview->pixmap().isNull(), 20000);
    EXPECT_EQ(preview->pixmap().height(), 590);
    ASSERT_EQ(site.submissions().size(), 1u);
    EXPECT_EQ(site.submissions().front().field(QStringLiteral("heim")), window.collect().home);
    screenshot(window);

    // the same match again: the duplicate question names the last status; "Nein" starts nothing
    dialogs.answer_yes_no(false);
    send->click();
    ASSERT_EQ(dialogs.asked(QStringLiteral("yes_no")).size(), 1u);
    EXPECT_TRUE(
        dialogs.asked(QStringLiteral("yes_no")).front().text.contains(QStringLiteral("Letzter Status: bestätigt")));
    EXPECT_FALSE(window.busy());
    EXPECT_EQ(site.submissions().size(), 1u);
}

} // namespace
