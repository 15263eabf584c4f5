// The whole main job without a mouse: open a PDF, check, correct a field, write the report, send,
// up to the test website's confirmation.
#include "app_on_test_site.h"
#include "browser_fixture.h"
#include "keyboard_driver.h"
#include "scripted_dialogs.h"
#include "test_support.h"

#include "handoff/transfer.h"
#include "main/app.h"
#include "main/start_settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarvo;
using tarvo::test::SiteOptions;
using tarvo::test::TestSite;

namespace {

TEST(KeyboardHandoff, FromThePdfToTheConfirmationWithoutAMouse)
{
    TARVO_REQUIRE_CHROMIUM();
    TestSite site;
    QTemporaryDir data;
    test::ScriptedDialogs dialogs;
    store::Settings settings;
    settings.set_browser(store::BrowserKind::Chrome);
    settings.set_automatic(true);
    settings.set_upload_image(false);
    app::App window(dialogs, settings, data.path());
    test::send_to_test_site(window, site, data.path());
    test::activate(&window);

    // Ctrl+O: the file dialog of the dialogs interface answers with the report
    dialogs.answer_file(test::data_path(QStringLiteral("reports/Sportwinner_6erMannschaft.pdf")));
    test::press(&window, QKeySequence(Qt::CTRL | Qt::Key_O));
    ASSERT_TRUE(window.current().has_value());

    // F5: the check passes without a box
    test::press(&window, QKeySequence(Qt::Key_F5));
    EXPECT_EQ(window.status()->text(),
        QStringLiteral("Plausibilitätsprüfung bestanden. Bitte Namen, Liga und Datum kontrollieren."));

    // Alt + the mnemonic of "Gast" reaches the away team's field; the name is typed anew
    test::press_mnemonic(&window, QStringLiteral("Gast"));
    ASSERT_EQ(QApplication::focusWidget(), window.findChild<QLineEdit*>(QStringLiteral("away")));
    test::press(&window, QKeySequence::SelectAll);
    test::type(&window, QStringLiteral("KC Tastatur"));

    // the report goes with the message; its label's mnemonic leads into it, a sentence is added
    test::press_mnemonic(&window, QStringLiteral("Meldung mit Bericht senden"));
    // a mnemonic clicks its button as a mouse would, a moment later
    ASSERT_TRUE(QTest::qWaitFor([&window] { return window.send_report()->isChecked(); }, 10000));
    test::press_mnemonic(&window, QStringLiteral("Redaktioneller Spielbericht (optional)"));
    ASSERT_EQ(QApplication::focusWidget(), window.report());
    test::press(&window, QKeySequence::MoveToEndOfDocument);
    test::type(&window, QStringLiteral(" Ohne Maus geschrieben."));

    // Ctrl+Enter sends, also from inside the report text; the worker runs the real browser
    test::press(&window, QKeySequence(Qt::CTRL | Qt::Key_Return));
    EXPECT_TRUE(window.busy());
    EXPECT_TRUE(QTest::qWaitFor([&window] { return !window.busy(); }, 120000));

    EXPECT_EQ(window.status()->text(), QStringLiteral("Übermittlung bestätigt: ") + SiteOptions().confirmation);
    EXPECT_TRUE(dialogs.asked(QStringLiteral("warning")).empty());
    EXPECT_TRUE(dialogs.asked(QStringLiteral("error")).empty());
    ASSERT_EQ(site.submissions().size(), 1u);
    EXPECT_EQ(site.submissions().front().field(QStringLiteral("gast")), QStringLiteral("KC Tastatur"));
    EXPECT_TRUE(site.submissions()
                    .front()
                    .field(QStringLiteral("bemerkungen"))
                    .endsWith(QStringLiteral("Ohne Maus geschrieben.")));
}

} // namespace
