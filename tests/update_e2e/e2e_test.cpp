// A real installation of this build updates itself to a second real build of the same sources:
// through its update window, the helper, the start test and the final start; and each failure
// leaves the old installation byte for byte as it was.
#include "e2e_scene.h"
#include "test_support.h"

#include "core/errors.h"
#include "platform/process_start.h"
#include "update/prepare.h"
#include "update_core/constants.h"
#include "update_core/manifest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <sys/wait.h>
#include <vector>

using namespace tarvo;
using namespace std::chrono_literals;

namespace {

// Each test works on its own copy of the old installation and its own data folder and publishes a
// release on the shared site first. It then either drives the windows with
// update_through_the_window, or calls prepare and starts the helper itself. The update runs in
// other processes, so the tests follow it through window titles and files in the work folder, and
// judge it by result.json and byte snapshots. The programs inherit the environment set in SetUp,
// so none may be started before it.
const QByteArray SETTINGS
    = "{\n  \"browser\": \"Firefox\",\n  \"auto\": false,\n  \"eigener_schlüssel\": \"bleibt\"\n}";
// Like the settings, this text has non-ASCII letters and a layout of its own, so a byte comparison
// also notices a file that was read and written again with the same meaning.
const QByteArray HISTORY = "[\n  {\n    \"key\": \"abc\",\n    \"status\": \"bestätigt\"\n  }\n]";

using test::ended_pid;

// read by the helper of a test build only
const char PROGRAM_END_TIME[] = "TARVO_TEST_PROGRAM_END_TIME";

// Opens the update window from the main window: "⚙ Einstellungen", then "Nach Updates suchen …".
bool open_update_window(const QString& main_window)
{
    // The space goes to whatever holds the focus, so this relies on a main window that was just
    // started and has its first focus on the settings button.
    e2e::press(main_window, { QStringLiteral("space") });
    const QString settings = e2e::find_window(QStringLiteral("^Einstellungen$"), 30);
    if (settings.isEmpty())
        return false;
    // One step back from the dialog's first focus must reach the update button; another control in
    // between would get the space instead. The true returned afterwards only says that the keys
    // were sent, so the caller still has to wait for the update window.
    e2e::press(settings, { QStringLiteral("shift+Tab"), QStringLiteral("space") });
    return true;
}

// Points in time on one clock, not durations: all count from the confirmation, so a phase is the
// difference of two neighbours. With downloaded at 4.0 and prepared at 6.5, the trial extraction
// took 2.5 s.
struct Timing {
    double downloaded = 0; // seconds after the confirmation: package downloaded and checked
    double prepared = 0; // trial extraction done, job written
    double verified = 0; // helper started, signature and package checked again
    double extracted = 0; // helper's extraction done, old program ended, lock taken
    double installed = 0; // backup made, every file replaced
    double start_tested = 0; // the new version's start test passed
    double first_window = 0; // the new version's main window is shown
};

// Takes its own copy because it sorts. An even count gives the mean of the two middle values: 3,
// 1, 10, 2 becomes 1, 2, 3, 10 and gives 2.5. No values give 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty()   ? 0
        : values.size() % 2 ? values[values.size() / 2]
                            : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
}

// Each median is taken over the differences of single runs, so the phases need not add up to the
// total. Two phases of 1 and 5, 2 and 1, 6 and 2 seconds have medians 2 and 2, but the median
// total is 6.
void print_medians(const std::vector<Timing>& runs)
{
    // The parameters are auto because each lambda passed in has its own type.
    const auto phase = [&](const char* name, auto to, auto from) {
        std::vector<double> values;
        for (const Timing& t : runs)
            values.push_back(to(t) - from(t));
        std::cout << name << ": median " << median(values) << " s over " << runs.size() << " runs\n";
    };
    // Stands in as the start of phases that begin at the confirmation itself.
    const auto zero = [](const Timing&) { return 0.0; };
    phase(
        "download and check", [](const Timing& t) { return t.downloaded; }, zero);
    phase(
        "trial extraction", [](const Timing& t) { return t.prepared; }, [](const Timing& t) { return t.downloaded; });
    phase(
        "helper start and verification", [](const Timing& t) { return t.verified; },
        [](const Timing& t) { return t.prepared; });
    phase(
        "helper extraction, wait and lock", [](const Timing& t) { return t.extracted; },
        [](const Timing& t) { return t.verified; });
    phase(
        "backup and install", [](const Timing& t) { return t.installed; }, [](const Timing& t) { return t.extracted; });
    phase(
        "start test", [](const Timing& t) { return t.start_tested; }, [](const Timing& t) { return t.installed; });
    phase(
        "final start to first window", [](const Timing& t) { return t.first_window; },
        [](const Timing& t) { return t.start_tested; });
    phase(
        "total", [](const Timing& t) { return t.first_window; }, zero);
}

// Holds one test's installation, data folder and started programs. The built installations are
// only read and copied from, so a failed or half-finished update cannot spoil the next test.
class UpdateEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come first: without a ready world there is no installation to copy, and the test
        // is skipped instead of failing.
        if (!e2e::world().skip_reason.isEmpty())
            GTEST_SKIP() << e2e::world().skip_reason.toStdString();
        ASSERT_TRUE(QFileInfo::exists(QDir(e2e::old_installation()).filePath(update::INVENTORY)));
        installation = dir.filePath(QStringLiteral("TARVO-Spielbericht"));
        e2e::copy_tree(e2e::old_installation(), installation);
        // Taken before any program has run, so it is the reference both for an untouched
        // installation and for the program files in the backup.
        old_files = test::snapshot(installation);
        appdata = dir.filePath(QStringLiteral("AppData/Local"));
        data = QDir(appdata).filePath(QStringLiteral("TARVO-Spielbericht"));
        test::write_file(QDir(data).filePath(QStringLiteral("settings.json")), SETTINGS);
        test::write_file(QDir(data).filePath(QStringLiteral("history.json")), HISTORY);
        // the programs started here (and the helpers they start) find the data folder through it
        qputenv("LOCALAPPDATA", appdata.toUtf8());
        // The started programs inherit this variable too; a value such as "offscreen" would give
        // them no window for xdotool to find.
        qunsetenv("QT_QPA_PLATFORM");
    }

    // Runs before the members are destroyed, so the programs get their signal before dir removes
    // the folders they use. SIGKILL is not held up by an open dialog. The shortened waiting time
    // is taken back so that it does not reach the helpers of the next test.
    void TearDown() override
    {
        qunsetenv(PROGRAM_END_TIME);
        for (const qint64 pid : started)
            ::kill(pid_t(pid), SIGKILL);
    }

    // The installed program, started normally as a user does.
    qint64 start_program()
    {
        platform::ProcessStart start;
        start.program = QDir(installation).filePath(update::APP_EXE).toStdString();
        start.working_folder = installation.toStdString();
        const qint64 pid = platform::start_process(start);
        // Noted at once, so TearDown also ends the program when a later assertion leaves the test
        // early.
        started << pid;
        return pid;
    }

    // A work folder exactly as the installed program prepares it, for the published release.
    QString prepare(qint64 pid)
    {
        // Reads the release from the site, so e2e::publish must have run before.
        const update::Release release = update::check_release(QStringLiteral("0.87"));
        update::UpdatePlace place { installation, data, {} };
        // The helper waits for this pid to end: with an ended one it goes on at once, with a
        // running one it waits until its time is up. The returned path is that of the job file,
        // and its folder is the work folder.
        return update::prepare_update(release, place, pid);
    }

    // Starts the installed program, opens its update window, presses "Herunterladen und installieren",
    // confirms, and waits for the helper's result and the new version's window.
    Json update_through_the_window(bool screenshots, Timing* timing = nullptr)
    {
        const qint64 old_pid = start_program();
        // The title carries the version, and the escaped dot and the closing $ keep the pattern
        // from matching another one such as 0.870.
        const QString main_window = e2e::find_window(QStringLiteral("Spielberichtsübergabe – v0\\.87$"));
        EXPECT_FALSE(main_window.isEmpty()) << "0.87 did not show its main window";
        if (main_window.isEmpty())
            return {};
        // Read before the update window opens, because its check may ask for the signature right
        // away. With 3 requests so far, the wait below needs a fourth; a count taken later could
        // already include it and the wait would time out.
        const int signatures = e2e::world().served_signatures;
        if (!open_update_window(main_window)) {
            ADD_FAILURE() << "no settings dialog";
            return {};
        }
        const QString updates = e2e::find_window(QStringLiteral("^TARVO-Spielbericht · Updates$"), 30);
        EXPECT_FALSE(updates.isEmpty()) << "no update window";
        // the settings dialog saved the settings before it opened the update window
        saved_settings = test::read_file(QDir(data).filePath(QStringLiteral("settings.json")));
        EXPECT_TRUE(e2e::wait_until([&] { return e2e::world().served_signatures > signatures; }, 30s));
        QThread::msleep(1000); // the window's next poll shows the release
        if (screenshots)
            e2e::screenshot(QStringLiteral("update-window-release-found"));

        // "Herunterladen und installieren" is the default button once a newer release is shown; until
        // then every button is disabled and Return does nothing, so a busy machine gets another press
        QString question;
        // Six tries of up to 10 s each. The loop ends as soon as the question shows, so no further
        // Return goes to the update window.
        for (int attempt = 0; attempt < 6 && question.isEmpty(); ++attempt) {
            e2e::press(updates, { QStringLiteral("Return") });
            question = e2e::find_window(QStringLiteral("^Update installieren$"), 10);
        }
        EXPECT_FALSE(question.isEmpty()) << "no question before the download";
        if (question.isEmpty())
            return {};
        // "Nein" is the question's default button: "Ja" closes the program, so it takes its mnemonic
        e2e::press(question, { QStringLiteral("alt+j") });
        // The steady clock keeps the durations right when the system time is changed during a run.
        const auto t0 = std::chrono::steady_clock::now();
        const auto since
            = [&t0] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(); };

        // The program makes this folder only after the confirmation. Its path may be read only
        // then: work_folder gives an empty one before, and a QDir made from that would mean the
        // current folder.
        EXPECT_TRUE(e2e::wait_until([&] { return !e2e::work_folder(data).isEmpty(); }, 60s));
        const QDir work(e2e::work_folder(data));
        const QDir backups(QDir(data).filePath(QStringLiteral("Update-Sicherungen")));
        const QByteArray new_inventory = test::read_file(QDir(e2e::new_installation()).filePath(update::INVENTORY));
        const QString inventory = QDir(installation).filePath(update::INVENTORY);
        // the moments at which each step has left its mark on disk
        std::vector<std::pair<std::function<bool()>, double*>> marks;
        // Gives the marks somewhere to write when the caller wants no times, so the loop needs no
        // null check.
        Timing scratch;
        Timing& t = timing ? *timing : scratch;
        // The marks must stand in the order in which they are reached: the loop waits for one
        // after the other, and one reached before its predecessor would get too late a time.
        marks.push_back({ [&] { return work.exists(QStringLiteral("preflight")); }, &t.downloaded });
        marks.push_back({ [&] { return work.exists(QStringLiteral("job.json")); }, &t.prepared });
        marks.push_back(
            { [&] { return !work.entryList({ QStringLiteral("verified-*") }, QDir::Dirs).isEmpty(); }, &t.verified });
        // Any folder counts as the new backup, which holds because every run starts with a data
        // folder that has none.
        marks.push_back(
            { [&] { return !backups.entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty(); }, &t.extracted });
        // While the files are being replaced the inventory may be missing, old or incomplete, so
        // it must open and equal the new build's byte for byte.
        marks.push_back({ [&] {
                             QFile f(inventory);
                             return f.open(QIODevice::ReadOnly) && f.readAll() == new_inventory;
                         },
            &t.installed });
        marks.push_back({ [&] { return work.exists(QStringLiteral("health.json")); }, &t.start_tested });
        // Without screenshots the picture counts as taken, which also saves the window search in
        // every poll.
        bool photographed = !screenshots;
        // A mark that is not reached fails the test but does not end the loop: its moment becomes
        // the time of the time-out and the next mark gets its own 180 s.
        for (auto& [reached, moment] : marks) {
            EXPECT_TRUE(e2e::wait_until(
                [&] {
                    // Asked during every wait, because it is not known in which step the helper's
                    // window first shows.
                    if (!photographed && e2e::window_exists(QStringLiteral("^TARVO-Spielbericht · Update$"))) {
                        e2e::screenshot(QStringLiteral("helper-window-during-install"));
                        photographed = true;
                    }
                    return reached();
                },
                180s));
            *moment = since();
        }
        EXPECT_TRUE(e2e::wait_until([&] { return work.exists(QStringLiteral("result.json")); }, 60s));
        const Json result = e2e::read_json_file(work.filePath(QStringLiteral("result.json")));
        // The new version was started by the helper, not by start_program, so its pid must be
        // added here for TearDown to end it. Only a successful result names one.
        if (result.contains("started_pid"))
            started << result["started_pid"].get<qint64>();
        EXPECT_FALSE(e2e::find_window(QStringLiteral("Spielberichtsübergabe – v0\\.88$")).isEmpty());
        t.first_window = since();
        int status = 0;
        // With WNOHANG, waitpid gives the pid of a child that has ended and 0 for one still
        // running, so the comparison fails instead of blocking. It also collects the ended child.
        EXPECT_EQ(::waitpid(pid_t(old_pid), &status, WNOHANG), old_pid) << "0.87 still runs";
        return result;
    }

    // Starts the work folder's helper as the program does and returns the result it wrote.
    Json run_helper(const QString& job, const QString& screenshot = {})
    {
        update::start_helper(job);
        return helper_result(job, screenshot);
    }

    // Waits for the helper's result; a failure's error box is photographed and confirmed.
    Json helper_result(const QString& job, const QString& screenshot = {})
    {
        // The helper writes its result beside the job file. The 150 s leave room for its usual
        // wait of 90 s for the program.
        const QString result_file = QDir(QFileInfo(job).path()).filePath(QStringLiteral("result.json"));
        EXPECT_TRUE(e2e::wait_until([&] { return QFileInfo::exists(result_file); }, 150s));
        const Json result = e2e::read_json_file(result_file);
        // After a failure the helper stays open behind its error box, so someone has to confirm
        // it.
        if (result.value("status", "") == "fehlgeschlagen") {
            const QString box = e2e::find_window(QStringLiteral("^Update nicht abgeschlossen$"), 30);
            EXPECT_FALSE(box.isEmpty()) << "no error box";
            if (!screenshot.isEmpty())
                e2e::screenshot(screenshot);
            e2e::press(box, { QStringLiteral("Return") });
            // Waits for the helper's window to go, so that the next helper's window cannot be
            // mistaken for this one.
            EXPECT_TRUE(e2e::wait_until(
                [] { return !e2e::window_exists(QStringLiteral("^TARVO-Spielbericht · Update$")); }, 30s));
        }
        return result;
    }

    // Fits only tests that leave the settings dialog closed, since the dialog saves the settings
    // file. The snapshots are compared inside EXPECT_TRUE, so a difference does not print whole
    // program files.
    void expect_untouched()
    {
        EXPECT_TRUE(test::snapshot(installation) == old_files) << "the installation changed";
        EXPECT_EQ(test::read_file(QDir(data).filePath(QStringLiteral("settings.json"))), SETTINGS);
        EXPECT_EQ(test::read_file(QDir(data).filePath(QStringLiteral("history.json"))), HISTORY);
    }

    // Declared first and so destroyed last; its destructor removes the installation and the data
    // folder.
    QTemporaryDir dir;
    QString installation;
    QString appdata;
    QString data;
    QMap<QString, QByteArray> old_files;
    QList<qint64> started;
    // The file as the settings dialog left it. It replaces SETTINGS as the expected text once the
    // dialog has been open, and stays empty in tests that do not open it.
    QByteArray saved_settings;
};

} // namespace

TEST_F(UpdateEndToEnd, TheInstalledProgramUpdatesItselfToTheNewVersion)
{
    e2e::publish(e2e::new_installation(), QStringLiteral("0.88"));
    const auto new_files = test::snapshot(e2e::new_installation());
    const Json result = update_through_the_window(true);
    const Json saved = Json::parse(saved_settings.toStdString(), nullptr, false);
    EXPECT_EQ(saved.value("browser", ""), "Firefox");
    EXPECT_EQ(saved.value("eigener_schlüssel", ""), "bleibt") << "saving lost a key it does not know";
    // Must hold before the lines below, which read "backup" and "started_pid"; a failed result has
    // neither.
    ASSERT_EQ(result.value("status", ""), "erfolgreich") << result.dump();
    EXPECT_EQ(result["version"], "0.88");
    const QDir work(e2e::work_folder(data));

    // the new version runs: its start test receipt and its own main window
    EXPECT_EQ(e2e::read_json_file(work.filePath(QStringLiteral("health.json"))), Json({ { "version", "0.88" } }));
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(result["started_pid"].get<qint64>())));
    e2e::screenshot(QStringLiteral("new-version-running"));

    // Equal maps also mean that no file of 0.87 is left over that 0.88 does not have.
    EXPECT_TRUE(test::snapshot(installation) == new_files) << "installed files differ from 0.88";
    EXPECT_EQ(test::read_file(QDir(data).filePath(QStringLiteral("settings.json"))), saved_settings);
    EXPECT_EQ(test::read_file(QDir(data).filePath(QStringLiteral("history.json"))), HISTORY);
    const QDir backup(qstr(result["backup"]));
    // The backup keeps the program files as they were before the update, but the user data as of
    // the install, so the settings are compared with the dialog's version.
    EXPECT_TRUE(test::snapshot(backup.filePath(QStringLiteral("Programmdateien"))) == old_files);
    EXPECT_EQ(test::read_file(backup.filePath(QStringLiteral("Nutzerdaten/settings.json"))), saved_settings);
    EXPECT_EQ(test::read_file(backup.filePath(QStringLiteral("Nutzerdaten/history.json"))), HISTORY);
    EXPECT_EQ(e2e::read_json_file(backup.filePath(QStringLiteral("update-status.json")))["status"], "erfolgreich");
}

// Run by hand (bench/update/update_e2e_timing): the phases of a real update, median of several runs.
TEST_F(UpdateEndToEnd, DISABLED_Timing)
{
    e2e::publish(e2e::new_installation(), QStringLiteral("0.88"));
    std::cout << "package: " << QFileInfo(QDir(e2e::world().site_folder).filePath(QStringLiteral("release.zip"))).size()
              << " bytes\n";
    // TARVO_E2E_RUNS=3 gives three runs and an unset variable five. Text that is no number reads
    // as 0, so nothing runs and the medians print as 0.
    const int runs = qEnvironmentVariableIsSet("TARVO_E2E_RUNS") ? qEnvironmentVariableIntValue("TARVO_E2E_RUNS") : 5;
    std::vector<Timing> timings;
    for (int run = 0; run < runs; ++run) {
        // The first run uses what SetUp made. Later ones rebuild it, after ending the last run's
        // programs, which would otherwise still use these folders.
        if (run > 0) {
            for (const qint64 pid : started)
                ::kill(pid_t(pid), SIGKILL);
            QDir(installation).removeRecursively();
            // Also removes the last run's work folder and backups, which the marks would take for
            // steps already reached.
            QDir(data).removeRecursively();
            e2e::copy_tree(e2e::old_installation(), installation);
            test::write_file(QDir(data).filePath(QStringLiteral("settings.json")), SETTINGS);
            test::write_file(QDir(data).filePath(QStringLiteral("history.json")), HISTORY);
        }
        Timing timing;
        const Json result = update_through_the_window(false, &timing);
        // Ends the test before a failed run's times can get into the medians.
        ASSERT_EQ(result.value("status", ""), "erfolgreich");
        timings.push_back(timing);
    }
    print_medians(timings);
}

// The package is complete and properly signed, so the helper accepts it and replaces the files.
// Only the start test can refuse it, which makes this the test of the way back after an install.
TEST_F(UpdateEndToEnd, AStartTestReportingAnotherVersionRollsBack)
{
    // 0.88's files with 0.87's main program, which reports 0.87 in its start test
    QTemporaryDir mixed;
    e2e::copy_tree(e2e::new_installation(), mixed.path());
    // QFile::copy does not overwrite an existing file, so the new program has to go first.
    QFile::remove(QDir(mixed.path()).filePath(update::APP_EXE));
    QFile::copy(QDir(installation).filePath(update::APP_EXE), QDir(mixed.path()).filePath(update::APP_EXE));
    e2e::publish(mixed.path(), QStringLiteral("0.88"));

    const Json result = run_helper(prepare(ended_pid()), QStringLiteral("helper-start-test-failed"));
    ASSERT_EQ(result.value("status", ""), "fehlgeschlagen");
    const QString message = qstr(result["error"]);
    // The backup folder's name goes on after "0.88-" with a part that differs each time, so only
    // the start and the end of the message are compared.
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("Update fehlgeschlagen; bisherige Programmdateien wiederhergestellt. Sicherung: ")
        + QDir(data).filePath(QStringLiteral("Update-Sicherungen/0.88-"))))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("\nStarttest meldet eine unerwartete Version.")));
    expect_untouched();
}

// Both files are changed after prepare has checked them, so only the helper's own second check can
// notice it.
TEST_F(UpdateEndToEnd, APackageOrManifestAlteredInTheWorkFolderIsRefused)
{
    e2e::publish(e2e::new_installation(), QStringLiteral("0.88"));
    struct Case {
        const char* file;
        QString message;
    };
    for (const Case& c : { Case { "release.zip", QStringLiteral("Updatepaket wurde verändert.") },
             Case { "update.json",
                 QStringLiteral("Die Signatur der Updateinformationen ist ungültig. Update abgebrochen.") } }) {
        SCOPED_TRACE(c.file);
        const QString job = prepare(ended_pid());
        QFile file(QDir(QFileInfo(job).path()).filePath(QString::fromLatin1(c.file)));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(file.size() / 2);
        // peek leaves the position where it is, so the write below replaces this very byte and the
        // file keeps its length.
        const char byte = file.peek(1).at(0);
        // Flipping one bit always gives a different byte: 0x41 becomes 0x61.
        file.write(QByteArray(1, char(byte ^ 0x20)));
        // Writes out the buffered byte before the helper, another process, reads the file.
        file.close();
        const Json result = run_helper(job);
        EXPECT_EQ(result, Json({ { "status", "fehlgeschlagen" }, { "error", c.message.toStdString() } }));
        expect_untouched();
    }
}

// The job names an ended program, so the helper does not wait for the instance started here; the
// install has to stop because that instance is in use.
TEST_F(UpdateEndToEnd, ASecondInstanceStartedMeanwhileStopsTheInstall)
{
    e2e::publish(e2e::new_installation(), QStringLiteral("0.88"));
    const QString job = prepare(ended_pid());
    start_program();
    // A visible window shows that the instance is up before the helper starts; otherwise the
    // helper might get ahead of it.
    ASSERT_FALSE(e2e::find_window(QStringLiteral("Spielberichtsübergabe – v0\\.87$")).isEmpty());
    const Json result = run_helper(job, QStringLiteral("helper-second-instance"));
    EXPECT_EQ(result,
        Json({ { "status", "fehlgeschlagen" },
            { "error",
                "TARVO-Spielbericht läuft bereits oder wird gerade aktualisiert. Bitte zuerst die andere Instanz "
                "schließen." } }));
    expect_untouched();
}

TEST_F(UpdateEndToEnd, AProgramStillRunningAfterTheWaitStopsTheInstall)
{
    e2e::publish(e2e::new_installation(), QStringLiteral("0.88"));
    const qint64 pid = start_program();
    ASSERT_FALSE(e2e::find_window(QStringLiteral("Spielberichtsübergabe – v0\\.87$")).isEmpty());
    const QString job = prepare(pid);
    // the helper of this test build waits 6 s instead of 90 s for the program that stays open
    qputenv(PROGRAM_END_TIME, QByteArrayLiteral("6"));
    // run_helper would return only with the result, but the picture has to be taken while the
    // helper is waiting.
    update::start_helper(job);
    const QString waiting = e2e::find_window(QStringLiteral("^TARVO-Spielbericht · Update$"), 30);
    // Gives the window time to reach its waiting text, and still lies well within the 6 s.
    QThread::msleep(1500);
    // Taken before the assertion, so there is a picture of the screen even when the window is
    // missing.
    e2e::screenshot(QStringLiteral("helper-waiting-for-the-program"));
    ASSERT_FALSE(waiting.isEmpty());
    const Json result = helper_result(job);
    EXPECT_EQ(result,
        Json({ { "status", "fehlgeschlagen" },
            { "error", "Das Programm wurde nicht rechtzeitig geschlossen. Update abgebrochen." } }));
    expect_untouched();
}
