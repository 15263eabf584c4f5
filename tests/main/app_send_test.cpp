// The send button: duplicate question, busy state and the events of the handoff worker.
#include "app_fixture.h"

#include "core/build_config.h"
#include "core/errors.h"
#include "handoff/transfer.h"
#include "store/store.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <future>
#include <memory>

namespace tarvo::test {
namespace {

constexpr int WAIT_MS = 20000; // generous: only a hung worker ever reaches it

// A handoff that reports like the real one and then waits for the test's go.
struct GatedTransfer {
    // The worker holds only the future, never this promise. If a test returns early without
    // set_value(), destroying the promise marks the future as broken, which also ends the wait.
    // set_value() may be called once per promise.
    std::shared_ptr<std::promise<void>> go = std::make_shared<std::promise<void>>();
    // Filled on the worker's side and shared with the test, which reads it only after busy() has
    // turned false.
    std::shared_ptr<reports::MatchRecord> received = std::make_shared<reports::MatchRecord>();
    // Copied when function() is called, so it must be set before that; a later change has no
    // effect on the handoff.
    bool fail = false;

    app::TransferFunction function() const
    {
        // share() turns the move-only future into a copyable one, so the lambda can be copied too.
        // A promise gives out its future once, so a second function() call on the same object
        // would throw.
        return [go = go->get_future().share(), received = received, fail = fail](const reports::MatchRecord& record,
                   const store::Settings&, const std::function<void(const QString&)>& notify,
                   const std::function<void(const QString&)>& on_image) {
            *received = record;
            notify(QStringLiteral("Webformular wird ausgefüllt …"));
            on_image(QString::fromUtf8(SITE_URL) + QStringLiteral("/sites/default/files/webform/ticker/bild.png"));
            // Both events are sent before this wait, so a test can look at the window while the
            // handoff is certain to be unfinished.
            go.wait();
            if (fail)
                throw OperationError(QStringLiteral("Die Website hat nicht geantwortet."));
            return QStringLiteral("Meldung übermittelt und bestätigt.");
        };
    }
};

class SendTest : public AppTest {
protected:
    QPushButton* send_button() const { return find<QPushButton>(QStringLiteral("send_button")); }
    QPushButton* load_button() const { return find<QPushButton>(QStringLiteral("load_button")); }
};

TEST_F(SendTest, WithoutHandoffTheSendButtonStaysDisabled)
{
    m_app->take_record(sample_record(4));
    EXPECT_FALSE(send_button()->isEnabled());
    // Called directly because a click on a disabled button would not reach the handler, and send()
    // itself must refuse as well.
    m_app->send();
    EXPECT_FALSE(m_app->busy());
    EXPECT_TRUE(m_dialogs.asked().empty());
}

TEST_F(SendTest, BusyUntilDoneAndImageEventsKeepIt)
{
    GatedTransfer transfer;
    m_app->set_transfer(transfer.function());
    m_app->take_record(sample_record(4));
    m_app->report()->setPlainText(QStringLiteral("Bericht"));
    http::HttpOptions nowhere; // the QR window's preview goes to a closed loopback port
    nowhere.connect_to = QString::fromUtf8(SITE_HOST) + QStringLiteral(":443:127.0.0.1:9");
    m_app->set_preview_options(nowhere);
    // Created before the click, since a spy records only signals emitted after it is attached.
    QSignalSpy images(m_app.get(), &app::App::image_uploaded);

    QTest::mouseClick(send_button(), Qt::LeftButton);
    EXPECT_TRUE(m_app->busy());
    EXPECT_FALSE(send_button()->isEnabled());
    EXPECT_FALSE(load_button()->isEnabled());
    m_dialogs.answer_file(QStringLiteral("/nirgends.pdf"));
    m_app->load(); // refused while busy: the scripted file answer stays unused
    // The scripted answer is still queued, which shows that load() returned before asking for a
    // file.
    EXPECT_FALSE(m_dialogs.all_answered());

    // qWaitFor keeps processing events while it waits, so what the worker reports can reach the
    // window; a plain sleep would block that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return images.count() == 1; }, WAIT_MS));
    EXPECT_EQ(images.at(0).at(0).toString(),
        QString::fromUtf8(SITE_URL) + QStringLiteral("/sites/default/files/webform/ticker/bild.png"));
    EXPECT_TRUE(m_app->busy());
    // The transfer notifies before it reports the image, so this text is expected to be in place
    // once the image signal has arrived.
    EXPECT_EQ(m_app->status()->text(), QStringLiteral("Webformular wird ausgefüllt …"));

    transfer.go->set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_app->busy(); }, WAIT_MS));
    EXPECT_EQ(m_app->status()->text(), QStringLiteral("Meldung übermittelt und bestätigt."));
    EXPECT_TRUE(send_button()->isEnabled());
    EXPECT_TRUE(load_button()->isEnabled());
    // The text typed into the report area travels in image_report, and the report field itself is
    // handed over empty.
    EXPECT_EQ(transfer.received->report, QString());
    EXPECT_EQ(transfer.received->image_report, QStringLiteral("Bericht"));
    EXPECT_TRUE(m_dialogs.asked(QStringLiteral("error")).empty());
}

TEST_F(SendTest, FailedHandoffShowsItsMessageAndReturnsToIdle)
{
    GatedTransfer transfer;
    transfer.fail = true;
    m_app->set_transfer(transfer.function());
    m_app->take_record(sample_record(4));
    m_app->send();
    // May happen before the worker reaches its wait: the future stays ready, so the wait then
    // returns at once.
    transfer.go->set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_app->busy(); }, WAIT_MS));
    // The thrown message must show up twice, in one error dialog and in the status line, and the
    // button must be usable again.
    const auto errors = m_dialogs.asked(QStringLiteral("error"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].title, QStringLiteral("Übergabe nicht abgeschlossen"));
    EXPECT_EQ(errors[0].text, QStringLiteral("Die Website hat nicht geantwortet."));
    EXPECT_EQ(m_app->status()->text(), QStringLiteral("Die Website hat nicht geantwortet."));
    EXPECT_TRUE(send_button()->isEnabled());
}

TEST_F(SendTest, FailingCheckStopsBeforeTheHandoff)
{
    GatedTransfer transfer;
    m_app->set_transfer(transfer.function());
    m_app->take_record(sample_record(4));
    // February 2024 has 29 days, so this is well formed but no calendar date. It is set after the
    // load, which would otherwise overwrite it.
    field(QStringLiteral("date"))->setText(QStringLiteral("31.02.2024"));
    m_app->send();
    EXPECT_FALSE(m_app->busy());
    ASSERT_EQ(m_dialogs.asked(QStringLiteral("warning")).size(), 1u);
    EXPECT_EQ(m_dialogs.asked(QStringLiteral("warning"))[0].text, QStringLiteral("Datum oder Spieltag ungültig."));
}

TEST_F(SendTest, AMatchInTheHistoryAsksBeforeASecondHandoff)
{
    GatedTransfer transfer;
    m_app->set_transfer(transfer.function());
    const reports::MatchRecord match = sample_record(4);
    store::record(match, store::HistoryStatus::Prepared, {}, {}, m_data.path());
    // Second entry for the same match; the question below quotes this later status, "bestätigt",
    // and not the earlier prepared one.
    store::record(match, store::HistoryStatus::Confirmed, QStringLiteral("Danke."), {}, m_data.path());
    m_app->take_record(match);

    // Queued before send(), because the question is asked and answered inside that call.
    m_dialogs.answer_yes_no(false);
    m_app->send();
    const auto questions = m_dialogs.asked(QStringLiteral("yes_no"));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, QStringLiteral("Spiel bereits im Verlauf"));
    EXPECT_EQ(questions[0].text,
        QStringLiteral("Dieses Spiel wurde bereits vorbereitet oder übermittelt.\n"
                       "Letzter Status: bestätigt\n"
                       "Bitte eine mögliche Doppelmeldung auf der Website prüfen. "
                       "Trotzdem fortfahren?"));
    EXPECT_FALSE(m_app->busy());

    // another team name is another match
    m_dialogs.clear_asked();
    field(QStringLiteral("away"))->setText(QStringLiteral("KC Anders"));
    m_app->send();
    EXPECT_TRUE(m_dialogs.asked(QStringLiteral("yes_no")).empty());
    EXPECT_TRUE(m_app->busy());
    transfer.go->set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_app->busy(); }, WAIT_MS));
}

// A merely prepared entry is enough to raise the question; confirmation by the website is not
// required.
TEST_F(SendTest, YesToTheDuplicateQuestionStartsTheHandoff)
{
    GatedTransfer transfer;
    m_app->set_transfer(transfer.function());
    const reports::MatchRecord match = sample_record(4);
    store::record(match, store::HistoryStatus::Prepared, {}, {}, m_data.path());
    m_app->take_record(match);
    m_dialogs.answer_yes_no(true);
    m_app->send();
    EXPECT_TRUE(m_app->busy());
    transfer.go->set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_app->busy(); }, WAIT_MS));
}

TEST_F(SendTest, EnterOnTheDuplicateQuestionDoesNotStartAHandoff)
{
    ui::QtDialogs boxes; // the real question, answered with Return alone
    // The fixture's window is tied to scripted dialogs, so this test builds its own on the same
    // data folder. The dialogs are declared first and therefore outlive the window that refers to
    // them.
    app::App window(boxes, store::Settings(), m_data.path());
    GatedTransfer transfer;
    window.set_transfer(transfer.function());
    const reports::MatchRecord match = sample_record(4);
    store::record(match, store::HistoryStatus::Confirmed, {}, {}, m_data.path());
    window.take_record(match);
    window.show();
    QString title;
    QStringList buttons;
    QTimer answer;
    answer.setInterval(20);
    // send() blocks in the message box's own event loop, so the answer has to come from a timer
    // firing inside it. Each tick looks for an active message box and does nothing until one is
    // there.
    QObject::connect(&answer, &QTimer::timeout, &window, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before the key press, so that no further tick can answer a second time.
        answer.stop();
        title = box->windowTitle();
        for (const QAbstractButton* b : box->buttons())
            buttons.append(b->text());
        QTest::keyClick(box, Qt::Key_Return);
    });
    answer.start();
    window.send();
    EXPECT_EQ(title, QStringLiteral("Spiel bereits im Verlauf"));
    // The order of the buttons depends on the platform's dialog layout, so the texts are sorted
    // before comparing.
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({ QStringLiteral("&Ja"), QStringLiteral("&Nein") }));
    // Staying idle shows that Return chose "Nein".
    EXPECT_FALSE(window.busy());
    // Lets a worker finish if one was started despite the expectation above, before the window is
    // destroyed; when idle, the wait below ends at once.
    transfer.go->set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.busy(); }, WAIT_MS));
}

TEST_F(SendTest, ARejectionByTheWebsiteOpensAWarningBox)
{
    // A rejection is an ordinary return value that starts with REJECTED_TEXT, not an exception.
    // The window must tell it from a success text and show a warning instead of an error.
    m_app->set_transfer([](const reports::MatchRecord&, const store::Settings&,
                            const std::function<void(const QString&)>&, const std::function<void(const QString&)>&) {
        return handoff::REJECTED_TEXT + QStringLiteral("Bitte das Feld „Spieltag“ ausfüllen.");
    });
    m_app->take_record(sample_record(4));
    m_app->send();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_app->busy(); }, WAIT_MS));
    const auto warnings = m_dialogs.asked(QStringLiteral("warning"));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].title, QStringLiteral("Übergabe nicht abgeschlossen"));
    EXPECT_EQ(
        warnings[0].text, QStringLiteral("Website hat die Meldung abgelehnt: Bitte das Feld „Spieltag“ ausfüllen."));
    EXPECT_EQ(m_app->status()->text(), warnings[0].text);
}

TEST_F(SendTest, WithoutAReportTheSendButtonSaysToLoadOne)
{
    GatedTransfer transfer;
    m_app->set_transfer(transfer.function());
    // With a transfer set, the button reacts even though no match is loaded, and the click ends in
    // a warning instead of a handoff.
    QTest::mouseClick(send_button(), Qt::LeftButton);
    const auto warnings = m_dialogs.asked(QStringLiteral("warning"));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].title, QStringLiteral("Übergabe nicht möglich"));
    EXPECT_FALSE(m_app->busy());
    transfer.go->set_value();
}

TEST_F(SendTest, ABrokenHistoryStopsTheHandoffWithItsMessage)
{
    GatedTransfer transfer;
    m_app->set_transfer(transfer.function());
    // An array cut off inside its first object is not valid JSON. The handoff must not start when
    // earlier matches cannot be looked up, and the message has to name the file.
    write_file(QDir(m_data.path()).filePath(QStringLiteral("history.json")), QByteArrayLiteral("[{"));
    m_app->take_record(sample_record(4));
    m_app->send();
    EXPECT_FALSE(m_app->busy());
    ASSERT_EQ(m_dialogs.asked(QStringLiteral("error")).size(), 1u);
    EXPECT_TRUE(m_dialogs.asked(QStringLiteral("error"))[0].text.contains(QStringLiteral("history.json")));
}

TEST_F(SendTest, TheWorkerGetsACopyOfTheSettings)
{
    Json seen;
    m_app->set_transfer(
        [&seen](const reports::MatchRecord&, const store::Settings& settings, const auto&, const auto&) {
            // Written through a reference to the test's local variable, so it is read only after
            // busy() has turned false.
            seen = settings.map();
            return QStringLiteral("fertig");
        });
    m_app->take_record(sample_record(4));
    m_app->send();
    // Changes the window's settings after the handoff has started; the worker must still see
    // "Edge", the value from before this call.
    m_app->settings().set_browser(store::BrowserKind::Firefox);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_app->busy(); }, WAIT_MS));
    EXPECT_EQ(seen["browser"], "Edge");
}

} // namespace
} // namespace tarvo::test
