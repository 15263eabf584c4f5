// The browser handoff against the test website with real headless Chromium and Firefox.
#include "browser_fixture.h"
#include "test_support.h"

#include "core/build_config.h"
#include "handoff/payload.h"
#include "handoff/transfer.h"
#include "image_handoff/image_handoff.h"
#include "reports/parser.h"
#include "store/store.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>

using namespace tarvo;
using namespace tarvo::handoff;
using namespace tarvo::store;
using tarvo::test::SiteOptions;
using tarvo::test::TestSite;

namespace {

// Runs transfer() with real browsers against the test website and compares its result with what
// the website received, the history and the files left in the data folder. The fixture supplies a
// website, browser options and a data folder for each test; run() turns a returned text or a
// thrown Error into one Outcome. Automatic mode is checked for confirmation, refusals and early
// stops. In manual mode transfer() runs on a second thread while the test plays the user in the
// same browser session, so there the test must wait for the note that the form is filled before it
// touches the session.
const QString SITE = QString::fromUtf8(SITE_HOST);

// Both assignments replace whatever the PDF gave, so the tests start with no substitutes and with
// the same text for picture and report. A test that changes the report afterwards leaves
// image_report as it was.
reports::MatchRecord sample(const char* file)
{
    reports::MatchRecord record = reports::parse(test::data_path(QStringLiteral("reports/") + QString::fromUtf8(file)));
    record.substitutes = QString();
    record.image_report = record.report;
    return record;
}

// The array given as fallback makes a folder without a history read as an empty list, which is
// what the tests expect of a handoff that stopped early. The order is that of the file.
QStringList statuses(const QString& folder)
{
    QStringList list;
    for (const Json& entry : read_json(QStringLiteral("history.json"), Json::array(), folder))
        list.append(qstr(entry.at("status")));
    return list;
}

// An empty history gives a null Json, and at() on that throws; callers check the statuses first,
// so that a missing entry shows up there.
Json last_entry(const QString& folder)
{
    const Json history = read_json(QStringLiteral("history.json"), Json::array(), folder);
    return history.empty() ? Json() : history.back();
}

// Files left below the folder (the upload pictures and their folders must be gone).
QStringList leftovers(const QString& folder)
{
    // Folders are listed as well as files, so an upload folder left empty still counts as a
    // leftover. A folder that does not exist gives an empty list.
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    return found;
}

// The fields the site received, compared with the payload of the record (line ends as LF).
void expect_payload_received(const reports::MatchRecord& record, const test::SiteSubmission& received)
{
    const Payload expected = payload(record);
    // Browsers send the line breaks of a text area as CRLF, whatever the record holds, so both
    // sides are brought to LF before they are compared.
    const auto lf = [](QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); };
    for (const auto& [key, value] : expected.text) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(lf(received.field(key)), lf(value));
    }
    for (const auto& [key, value] : expected.select) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(received.field(key), value);
    }
    const reports::FormEntry* form = reports::find_form(record.form);
    // A failed ASSERT leaves just this helper; the calling test goes on with its own checks.
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(received.node, form->node);
    // The website numbers the leagues from 1 in the order of the form's list: the league at index
    // 0 is expected as "1". A league missing from the list would give -1 + 1, so "0".
    EXPECT_EQ(received.field(QStringLiteral("liga")), QString::number(form->leagues.indexOf(record.league) + 1));
}

// A refusal by the website comes back as a returned text with failed still false; failed is set
// just when transfer() throws an Error.
struct Outcome {
    QString text; // the returned text, or the failure's message
    bool failed = false;
    QStringList notes;
    QStringList images;
};

// GoogleTest builds a new fixture for each test and browser, so nothing carries over between
// tests. Within one test the data folder is shared by every run() call, and its history with it.
class TransferTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        TARVO_REQUIRE_BROWSER(browser());
        // The website has to exist before the options, which are made from it.
        site = std::make_unique<TestSite>();
        options = test::browser_options(*site, true, browser());
    }

    static QString browser() { return QString::fromUtf8(GetParam()); }

    // Takes the fixture's options and data folder at the time of the call, so a test can change
    // the options first. An exception that is no Error is not caught and fails the test through
    // GoogleTest.
    Outcome run(const reports::MatchRecord& record, const Json& settings)
    {
        Outcome outcome;
        try {
            outcome.text = transfer(
                record, store::Settings(settings), [&](const QString& text) { outcome.notes.append(text); },
                [&](const QString& address) { outcome.images.append(address); }, options, data.path());
        } catch (const Error& e) {
            outcome.text = e.message();
            outcome.failed = true;
        }
        return outcome;
    }

    static Json automatic(bool upload = true)
    {
        return Json { { "browser", browser().toStdString() }, { "auto", true }, { "upload_image", upload } };
    }

    QTemporaryDir data;
    std::unique_ptr<TestSite> site;
    BrowserOptions options;
};

// Needs neither a browser nor the website, so it is a plain TEST that also runs where no browser
// is installed. The missing league has to be found before on_start would be called.
TEST(TransferCheck, ImplausibleRecordStartsNoBrowserAndWritesNoHistory)
{
    QTemporaryDir data;
    reports::MatchRecord record = sample("frauen_4er.pdf");
    record.league.clear();
    BrowserOptions options;
    options.on_start = [](Browser&) { ADD_FAILURE() << "a browser was started"; };
    try {
        transfer(
            record, store::Settings(Json { { "browser", "Chrome" }, { "auto", true } }), {}, {}, options, data.path());
        FAIL() << "no error";
    } catch (const InputError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Liga auswählen."))) << e.message().toStdString();
    }
    // Asks for the file itself, because statuses() would give an empty list for an empty history
    // too.
    EXPECT_FALSE(QFile::exists(QDir(data.path()).filePath(QStringLiteral("history.json"))));
}

// The confirmed automatic handoff of a 4- and a 6-starter match: what the website received, the
// picture, the history stages, the QR callback and the clean-up.
TEST_P(TransferTest, AutomaticHandoffIsConfirmedWithEveryFieldAndThePicture)
{
    // Both matches use the same website and data folder. Clearing the records keeps the counts at
    // one for each match, while the history is left as it is.
    for (const char* file : { "frauen_4er.pdf", "Sportwinner_6erMannschaft.pdf" }) {
        SCOPED_TRACE(file);
        site->clear_records();
        reports::MatchRecord record = sample(file);
        // Typographic quotes, a CRLF pair and an empty line show that the text reaches the website
        // whole. This is set after sample() has copied the report, so the picture keeps the text
        // from the PDF.
        if (QString::fromUtf8(file).contains(QStringLiteral("6er")))
            record.report = QStringLiteral("Erster Absatz mit „Anführungszeichen“.\r\n\r\nZweiter Absatz: 5,5 Punkte.");
        const Outcome outcome = run(record, automatic());
        ASSERT_FALSE(outcome.failed) << outcome.text.toStdString();
        const SiteOptions defaults;
        EXPECT_EQ(outcome.text, QStringLiteral("Übermittlung bestätigt: ") + defaults.confirmation);
        // The whole list is compared, so an additional note or another order fails as well.
        EXPECT_EQ(outcome.notes,
            (QStringList {
                QStringLiteral("9:16-Infografik wird erstellt …"), QStringLiteral("Browser wird vorbereitet …") }));

        ASSERT_EQ(site->submissions().size(), 1u);
        const test::SiteSubmission received = site->submissions().front();
        expect_payload_received(record, received);
        ASSERT_EQ(site->uploads().size(), 1u);
        const test::SiteUpload upload = site->uploads().front();
        // Ties the two requests together: the picture attached to the submission has to be the
        // very one uploaded before it.
        EXPECT_EQ(received.image, upload.bytes);
        EXPECT_TRUE(upload.bytes.startsWith("\x89PNG"));
        EXPECT_EQ(upload.file_name, image_handoff::filename(record));
        EXPECT_EQ(outcome.images, QStringList { upload.url });

        // Looks at the last three entries alone, since the second match finds those of the first
        // in the same folder. "unklar" comes before "bestätigt" because it is written before the
        // outcome is known; if the handoff broke off there, that entry would remain.
        EXPECT_EQ(statuses(data.path()).mid(statuses(data.path()).size() - 3),
            (QStringList { QStringLiteral("vorbereitet"), QStringLiteral("unklar"), QStringLiteral("bestätigt") }));
        const Json last = last_entry(data.path());
        EXPECT_EQ(qstr(last.at("key")), identity(record));
        EXPECT_EQ(qstr(last.at("detail")), defaults.confirmation);
        EXPECT_EQ(qstr(last.at("image_url")), upload.url);
        EXPECT_EQ(leftovers(QDir(data.path()).filePath(QStringLiteral("uploads"))), QStringList());
    }
}

// The answers and refusals of the website in automatic mode, as a table of site switches.
TEST_P(TransferTest, AutomaticModeRecordsWhatTheWebsiteAnswered)
{
    const QString unclear_prefix = QStringLiteral("Übermittlungsstatus unklar. Vor einem erneuten Versuch auf ") + SITE
        + QStringLiteral(" prüfen. ");
    // The text is compared in full for each case; the "no answer" case joins the prefix with its
    // reason. A submission counts when the website received it, whether or not it was accepted or
    // answered.
    struct Case {
        const char* name;
        std::function<void(SiteOptions&)> change;
        bool upload;
        QString text; // returned text or failure message (a prefix for the unclear case)
        bool failed;
        QStringList history; // statuses written
        int submissions;
    };
    // The histories show how far each handoff came. A refused upload leaves no entry, as the
    // upload comes before the first status; a CAPTCHA stops after "vorbereitet" with nothing sent;
    // a missing answer stays at "unklar" although the website has the submission. A rejection is
    // an answer, so it is returned and not thrown, with the website's messages joined by line
    // breaks.
    const Case cases[] = {
        { "rejected",
            [](SiteOptions& o) {
                o.reject_submission = { QStringLiteral("Datum fehlt."), QStringLiteral("Spieltag fehlt.") };
            },
            false, QStringLiteral("Website hat die Meldung abgelehnt: Datum fehlt.\nSpieltag fehlt."), false,
            { QStringLiteral("vorbereitet"), QStringLiteral("unklar"), QStringLiteral("abgelehnt") }, 1 },
        { "captcha", [](SiteOptions& o) { o.captcha = true; }, false,
            QStringLiteral("Die Website verlangt ein CAPTCHA. Bitte den manuellen Modus verwenden."), true,
            { QStringLiteral("vorbereitet") }, 0 },
        { "upload rejected", [](SiteOptions& o) { o.reject_upload = QStringLiteral("Die Datei ist zu groß."); }, true,
            QStringLiteral("Bild-Upload abgelehnt: Die Datei ist zu groß."), true, {}, 0 },
        { "no answer", [](SiteOptions& o) { o.silent_after_submit = true; }, false,
            unclear_prefix + QStringLiteral("Die Website hat nicht innerhalb von 25 s geantwortet."), true,
            { QStringLiteral("vorbereitet"), QStringLiteral("unklar") }, 1 },
        { "upload off", [](SiteOptions&) {}, false,
            QStringLiteral("Übermittlung bestätigt: ") + SiteOptions().confirmation, false,
            { QStringLiteral("vorbereitet"), QStringLiteral("unklar"), QStringLiteral("bestätigt") }, 1 },
    };
    const reports::MatchRecord record = sample("frauen_4er.pdf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case lets the history be compared as a whole. That is also why
        // transfer() is called directly here: run() would write into the fixture's folder.
        QTemporaryDir folder;
        SiteOptions site_options;
        c.change(site_options);
        site->set_options(site_options);
        site->clear_records();
        Outcome outcome;
        try {
            outcome.text = transfer(
                record, store::Settings(automatic(c.upload)), {}, [&](const QString& a) { outcome.images.append(a); },
                options, folder.path());
        } catch (const Error& e) {
            outcome.text = e.message();
            outcome.failed = true;
        }
        EXPECT_EQ(outcome.text, c.text);
        EXPECT_EQ(outcome.failed, c.failed);
        EXPECT_EQ(statuses(folder.path()), c.history);
        EXPECT_EQ(int(site->submissions().size()), c.submissions);
        // No case gets a picture accepted, as the upload is either off or refused, so no address
        // may be reported.
        EXPECT_TRUE(outcome.images.isEmpty());
        if (!c.upload) {
            EXPECT_TRUE(site->uploads().empty());
        }
        if (c.submissions) {
            EXPECT_TRUE(site->submissions().front().image.isEmpty());
        }
        EXPECT_EQ(leftovers(QDir(folder.path()).filePath(QStringLiteral("uploads"))), QStringList());
        if (!c.history.isEmpty() && c.history.back() == QStringLiteral("abgelehnt")) {
            EXPECT_EQ(qstr(last_entry(folder.path()).at("image_url")), QString());
        }
    }
}

// A field that cuts long input (maxlength) is caught before anything is submitted.
TEST_P(TransferTest, FieldThatShortensTheValueStopsTheHandoff)
{
    reports::MatchRecord record = sample("frauen_4er.pdf");
    // "Sportkegelclub " has 15 characters, nine of them make 135, and trimmed() takes the last
    // blank. The field would drop the final 6 characters, which the handoff can notice only by
    // comparing the field with the value it meant to enter.
    record.home = QStringLiteral("Sportkegelclub ").repeated(9).trimmed(); // 134 characters, the field takes 128
    const Outcome outcome = run(record, automatic(false));
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.text, QStringLiteral("Feld konnte nicht vollständig befüllt werden: heim"))
        << outcome.text.toStdString();
    EXPECT_TRUE(site->submissions().empty());
    // Not even "vorbereitet" is written: the fields are checked before the first status.
    EXPECT_EQ(statuses(data.path()), QStringList());
}

// Manual mode, driven through the same session as a user would: a rejected submission does not end
// the wait, a picture the user replaced counts, the confirmation ends it; closing the browser ends it too.
TEST_P(TransferTest, ManualModeWaitsForTheUser)
{
    const reports::MatchRecord record = sample("frauen_4er.pdf");
    const store::Settings manual(
        Json { { "browser", browser().toStdString() }, { "auto", false }, { "upload_image", true } });
    // The website belongs to the fixture and keeps its options and records, so both are reset for
    // the second pass; the folder is new in each.
    for (const bool submit : { true, false }) {
        SCOPED_TRACE(submit ? "user submits" : "user closes the browser");
        QTemporaryDir folder;
        site->clear_records();
        site->set_options({});
        std::mutex mutex;
        // Set on the thread that runs transfer() and read by the test only after the promise is
        // fulfilled, which guarantees that the pointer is visible here.
        Browser* session = nullptr;
        // Can be fulfilled once only; a second set_value() throws. The test therefore relies on
        // the note "Formular ist ausgefüllt." coming a single time in each session.
        std::promise<void> filled;
        BrowserOptions user = options;
        user.on_start = [&](Browser& driver) {
            const std::lock_guard lock(mutex);
            session = &driver;
        };
        QStringList images;
        // The lambda holds references to the locals above. They have to be declared before this
        // future: its destructor waits for the thread and runs first, so they outlive the handoff
        // even when an ASSERT leaves the test early.
        auto running = std::async(std::launch::async, [&] {
            return transfer(
                record, manual,
                [&](const QString& text) {
                    if (text.startsWith(QStringLiteral("Formular ist ausgefüllt.")))
                        filled.set_value();
                },
                [&](const QString& a) { images.append(a); }, user, folder.path());
        });
        ASSERT_EQ(filled.get_future().wait_for(std::chrono::seconds(120)), std::future_status::ready);
        // Manual mode goes no further than "vorbereitet" on its own. The click is the user's, so
        // "unklar" is not written at any point of this test.
        EXPECT_EQ(statuses(folder.path()), QStringList { QStringLiteral("vorbereitet") });
        Browser& driver = *session;
        if (submit) {
            SiteOptions refusing;
            refusing.reject_submission = { QStringLiteral("Bitte Ergebnis prüfen.") };
            site->set_options(refusing);
            driver.click(driver.find(By::css, QStringLiteral(".form-actions .webform-submit")));
            std::this_thread::sleep_for(std::chrono::milliseconds(2500)); // the handoff sees the error box
            // A zero wait only asks whether the handoff is still running. The get() in the message
            // is evaluated just on failure; otherwise it would block and use up the future that is
            // needed below.
            ASSERT_EQ(running.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
                << running.get().toStdString();

            // the user uploads another picture by hand and submits again
            site->set_options({});
            const QString picture = folder.filePath(QStringLiteral("eigenes-bild.png"));
            // The bytes are those of the handoff's own upload, so the website gets a real PNG; the
            // different name is what tells the two pictures apart in the address. The file lies
            // beside the uploads folder and so does not count as a leftover.
            test::write_file(picture, site->uploads().front().bytes);
            driver.type(driver.find(By::id, QStringLiteral("edit-submitted-infografik-upload")), picture);
            driver.click(driver.find(By::id, QStringLiteral("edit-submitted-infografik-upload-button")));
            // An empty optional means "not yet" and keeps the wait going for up to 20 seconds,
            // until the website shows the link to the uploaded file.
            const QString own = driver.wait_until<QString>(
                20,
                [&]() -> std::optional<QString> {
                    const auto links = driver.find_all(By::css, QStringLiteral(".file a[href]"));
                    return links.empty()
                        ? std::nullopt
                        : std::optional<QString>(driver.property(links.front(), QStringLiteral("href")));
                },
                QStringLiteral("upload"));
            // the handoff sees the new picture on its next look at the page (slow under the sanitizers and load)
            std::this_thread::sleep_for(std::chrono::milliseconds(4000));
            driver.click(driver.find(By::css, QStringLiteral(".form-actions .webform-submit")));
            EXPECT_EQ(running.get(), QStringLiteral("Übermittlung bestätigt: ") + SiteOptions().confirmation);
            EXPECT_TRUE(own.endsWith(QStringLiteral("/eigenes-bild.png"))) << own.toStdString();
            // The first picture was uploaded too, but its address must not be reported: the
            // callback gets the picture that went with the confirmed submission, and that one
            // alone.
            EXPECT_EQ(images, QStringList { own });
            EXPECT_EQ(
                statuses(folder.path()), (QStringList { QStringLiteral("vorbereitet"), QStringLiteral("bestätigt") }));
            EXPECT_EQ(qstr(last_entry(folder.path()).at("image_url")), own);
            // The rejected submission and the accepted one; the last must carry the user's
            // picture.
            ASSERT_EQ(site->submissions().size(), 2u);
            EXPECT_FALSE(site->submissions().back().image.isEmpty());
        } else {
            driver.close_window();
            // Closing the window is a regular end in manual mode, so a text is returned. Had
            // transfer() thrown, get() would throw the same exception here.
            EXPECT_EQ(running.get(),
                QStringLiteral("Browser geschlossen. Manuelle Übermittlung wurde nicht automatisch bestätigt."));
            EXPECT_EQ(statuses(folder.path()), QStringList { QStringLiteral("vorbereitet") });
            EXPECT_TRUE(images.isEmpty());
            EXPECT_TRUE(site->submissions().empty());
        }
        EXPECT_EQ(leftovers(QDir(folder.path()).filePath(QStringLiteral("uploads"))), QStringList());
    }
}

// A browser that ends in the middle of filling the form (as a crash would) stops the handoff with
// the German message; nothing was clicked, so the history has no unclear entry.
TEST_P(TransferTest, ABrowserKilledBeforeTheClickLeavesNoUnclearStatus)
{
    BrowserOptions killing = options;
    killing.on_start = [](Browser& driver) { ASSERT_GT(test::kill_browser(driver), 0); };
    // run() reads the fixture's options, so the callback has to be put there before the call.
    options = killing;
    const Outcome outcome = run(sample("frauen_4er.pdf"), automatic(false));
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.text,
        QStringLiteral("Die Verbindung zu ") + browser()
            + QStringLiteral(" ist abgebrochen. Wurde der Browser geschlossen?"));
    // The browser is gone before the first status is due, so the history stays empty and the match
    // can be sent again without a doubt about an earlier attempt.
    EXPECT_EQ(statuses(data.path()), QStringList());
    EXPECT_TRUE(site->submissions().empty());
}

// For maintainers: with TARVO_SCREENSHOT set (a PNG path; "%1" becomes the browser's name) and a
// real display, the visible browser of manual mode with the filled webform is taken with
// ImageMagick's import; otherwise skipped.
TEST_P(TransferTest, ManualModeScreenshot)
{
    // With "%1" in the path the pictures of the two browsers get different names; without it the
    // second overwrites the first.
    const QString path = qEnvironmentVariable("TARVO_SCREENSHOT").arg(browser());
    if (path.isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "TARVO_SCREENSHOT and DISPLAY are not set";
    // Replaces the headless options from SetUp() with visible ones, since a headless window would
    // not appear on the display.
    options = test::browser_options(*site, false, browser());
    const store::Settings manual(
        Json { { "browser", browser().toStdString() }, { "auto", false }, { "upload_image", true } });
    Browser* session = nullptr;
    // No lock is needed: the pointer is set before the form is filled, and the test reads it after
    // the promise has signalled that.
    options.on_start = [&](Browser& driver) { session = &driver; };
    std::promise<void> filled;
    auto running = std::async(std::launch::async, [&] {
        return transfer(
            sample("Sportwinner_6erMannschaft.pdf"), manual,
            [&](const QString& text) {
                if (text.startsWith(QStringLiteral("Formular ist ausgefüllt.")))
                    filled.set_value();
            },
            {}, options, data.path());
    });
    ASSERT_EQ(filled.get_future().wait_for(std::chrono::seconds(120)), std::future_status::ready);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // Takes the root window, so whatever else is on the display is in the picture too. execute()
    // returns a negative number when the program cannot be started or crashes, so a missing
    // ImageMagick fails the test.
    EXPECT_EQ(
        QProcess::execute(QStringLiteral("import"), { QStringLiteral("-window"), QStringLiteral("root"), path }), 0);
    // Manual mode waits for the user; closing the window ends that wait, and without it get()
    // would block.
    session->close_window();
    running.get();
}

// Each TEST_P above runs once with either name; TransferCheck is a plain TEST and runs a single
// time.
INSTANTIATE_TEST_SUITE_P(Browsers, TransferTest, ::testing::Values("Chrome", "Firefox"));

} // namespace
