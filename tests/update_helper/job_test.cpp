// The helper's job on scripted installations: verify again, wait, install with the start test,
// start the new program, and the result file; every failure leaves the installation as it was.
#include "release_scene.h"
#include "test_support.h"

#include "core/data_folder.h"
#include "core/errors.h"
#include "update_core/app_lock.h"
#include "update_core/constants.h"
#include "update_helper/job.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <optional>

#include <gtest/gtest.h>

using namespace tarvo;
using namespace std::chrono_literals;

#ifndef _WIN32

namespace {

using test::ended_pid;
using test::snapshot;

// Calls the helper's run_job and start_test inside the test process, with small scripted programs
// in place of real builds. SetUp makes the old installation; prepare then packs and signs a new
// one into a fresh work folder, and must come before run and result, which work on that folder.
// run gives back the failure's message, so an empty string means success. A finally started
// program records itself in the file named by TARVO_TEST_STARTS, so a missing file shows that none
// was started. The data folder is shared by the whole run, while dir is new for each test.
class HelperJob : public ::testing::Test {
public:
    void SetUp() override
    {
        // the data folder is fixed for the whole run at its first use
        static QTemporaryDir appdata;
        // A static initializer runs once, so later tests leave the variable alone. It has to come
        // before DATA() below, which keeps the folder it finds at its first use.
        static const bool set = [] {
            qputenv("LOCALAPPDATA", appdata.path().toUtf8());
            return true;
        }();
        (void)set;
        data = DATA();
        // Stops the test if something used DATA() earlier and fixed another folder, perhaps a real
        // user's.
        ASSERT_TRUE(data.startsWith(appdata.path()));
        starts = dir.filePath(QStringLiteral("starts.txt"));
        qputenv("TARVO_TEST_STARTS", starts.toUtf8());
        target = dir.filePath(QStringLiteral("Programm"));
        test::write_fake_installation(target, QStringLiteral("0.87"), QStringLiteral("0.87"), "alt");
        old_files = snapshot(target);
    }

    // A work folder as the main program leaves it, for a new version that reports `reported`.
    QString prepare(const QString& reported = QStringLiteral("0.88"))
    {
        const QString fresh = dir.filePath(QStringLiteral("neu"));
        test::write_fake_installation(fresh, QStringLiteral("0.88"), reported, "neu");
        new_files = snapshot(fresh);
        // A new name for each call, so a result.json left by an earlier case cannot be taken for
        // this one's.
        work = QDir(data).filePath(QStringLiteral("Updates/update-") + QUuid::createUuid().toString(QUuid::Id128));
        QDir().mkpath(work);
        const update::Release release
            = test::publish(fresh, QStringLiteral("0.88"), QDir(work).filePath(QStringLiteral("release.zip")));
        test::write_file(QDir(work).filePath(QStringLiteral("update.json")), release.manifest_bytes);
        test::write_file(QDir(work).filePath(QStringLiteral("update.json.sig")), release.signature_bytes);
        Json job = Json::object();
        job["target"] = jstr(target);
        // An ended process lets the job's wait for the program finish at once.
        job["pid"] = ended_pid();
        test::write_file(job_path(), json_file_text(job));
        return job_path();
    }

    QString job_path() const { return QDir(work).filePath(QStringLiteral("job.json")); }
    Json result() const
    {
        return parse_json(
            test::read_file(QDir(work).filePath(QStringLiteral("result.json"))), QStringLiteral("result"));
    }

    // Runs the job as the helper's worker does: the failure's message, written to the result file.
    QString run(QStringList* progress = nullptr)
    {
        // Only Error becomes a message; an exception of another kind goes on to GoogleTest and
        // fails the test.
        try {
            update_helper::run_job(job_path(), [&](const QString& text) {
                if (progress)
                    progress->append(text);
            });
            return {};
        } catch (const Error& e) {
            // run_job writes the result file itself only on success; after a failure this is its
            // caller's task.
            update_helper::write_failure_result(job_path(), e.message());
            return e.message();
        }
    }

    void expect_old_installation() { EXPECT_EQ(snapshot(target), old_files); }

    // The members are public because the case table changes them through a HelperJob&. A test is a
    // class derived from this one and could not reach protected members that way.
    QTemporaryDir dir;
    QString data;
    QString starts;
    QString target;
    QString work;
    QMap<QString, QByteArray> old_files;
    QMap<QString, QByteArray> new_files;
    // The lock a case takes to play the other instance; empty otherwise.
    std::optional<update::AppLock> held;
};

} // namespace

TEST_F(HelperJob, InstallsStartTestsAndStartsTheNewVersion)
{
    prepare();
    QStringList progress;
    ASSERT_EQ(run(&progress), QString());
    // Compares the whole list, so a step that is missing, doubled or out of order fails as well.
    EXPECT_EQ(progress,
        QStringList({ QStringLiteral("Updatepaket und Signatur werden erneut geprüft …"),
            QStringLiteral("Warte auf das Schließen des Programms …"),
            QStringLiteral("Nutzerdaten und bisherige Programmdateien werden gesichert …"),
            QStringLiteral("Programmdateien werden aktualisiert …"),
            QStringLiteral("Startfähigkeit der neuen Version wird geprüft …"),
            QStringLiteral("Update erfolgreich. Anwendung wird gestartet …") }));
    EXPECT_EQ(snapshot(target), new_files);
    EXPECT_EQ(test::read_file(QDir(work).filePath(QStringLiteral("health.json"))), R"({"version": "0.88"})");

    const Json done = result();
    // Status, version, backup and started_pid; the count catches a further key.
    ASSERT_EQ(done.size(), 4u);
    EXPECT_EQ(done["status"], "erfolgreich");
    EXPECT_EQ(done["version"], "0.88");
    const QString backup = qstr(done["backup"]);
    EXPECT_TRUE(backup.startsWith(QDir(data).filePath(QStringLiteral("Update-Sicherungen/0.88-"))));
    // "0.88" has 4 characters, then come the hyphen and 12 more that tell backups of the same
    // version apart: 17 in all.
    EXPECT_EQ(QDir(backup).dirName().size(), 4 + 1 + 12);
    EXPECT_EQ(test::read_file(QDir(backup).filePath(QStringLiteral("Programmdateien/update-files.json"))),
        old_files[update::INVENTORY]);

    // the final start: the new program, in its folder, told to set up its runtime afresh
    const qint64 pid = done["started_pid"].get<qint64>();
    // The new program is a process of its own and may write its line after run_job has returned.
    // Waits at most 100 times 50 ms, about 5 s; after that the comparison fails on the missing
    // text.
    for (int i = 0; i < 100 && !QFile::exists(starts); ++i)
        QThread::msleep(50);
    // The start test ran the same program before, yet only the final start's line is expected.
    // canonicalPath resolves links, in case the temporary folder is reached through one.
    EXPECT_EQ(QString::fromUtf8(test::read_file(starts)),
        QStringLiteral("%1|%2|1\n").arg(pid).arg(QDir(target).canonicalPath()));
}

TEST_F(HelperJob, FailuresBeforeTheInstallLeaveEverythingAsItWas)
{
    struct Case {
        const char* name;
        std::function<void(HelperJob&)> spoil;
        QString message;
    };
    const QString signature = QStringLiteral("Die Signatur der Updateinformationen ist ungültig. Update abgebrochen.");
    const std::vector<Case> cases = {
        { "manifest changed by one byte",
            [](HelperJob& t) {
                const QString path = QDir(t.work).filePath(QStringLiteral("update.json"));
                // The added space leaves the JSON readable, so only a signature over the exact
                // bytes can refuse it.
                test::write_file(path, test::read_file(path).replace("Neue Version", "Neue Version "));
            },
            signature },
        { "signature of another text",
            [](HelperJob& t) {
                const QString path = QDir(t.work).filePath(QStringLiteral("update.json.sig"));
                QByteArray other = test::read_file(path);
                // Picks a letter that surely differs: 'A' becomes 'B' and anything else becomes
                // 'A'.
                other[0] = other[0] == 'A' ? 'B' : 'A';
                test::write_file(path, other);
            },
            signature },
        { "package changed after the download",
            [](HelperJob& t) {
                QFile zip(QDir(t.work).filePath(QStringLiteral("release.zip")));
                zip.open(QIODevice::ReadWrite);
                zip.seek(zip.size() / 2);
                const char byte = zip.peek(1).at(0);
                // Replaces the peeked byte in place with its lowest bit flipped, so the size stays
                // the same. The file is closed when zip goes out of scope, before the job runs.
                zip.write(QByteArray(1, char(byte ^ 1)));
            },
            QStringLiteral("Updatepaket wurde verändert.") },
        { "another instance holds the lock", [](HelperJob& t) { t.held.emplace(t.data); },
            QStringLiteral("TARVO-Spielbericht läuft bereits oder wird gerade aktualisiert. Bitte zuerst die andere "
                           "Instanz schließen.") },
        // last: the installation stays without its program
        { "target without the program",
            [](HelperJob& t) {
                QFile::remove(QDir(t.target).filePath(update::APP_EXE));
                // The expected files must lose the program too, as this case removes it itself.
                t.old_files.remove(update::APP_EXE);
                // nothing of the work folder but the job file is read first
                QFile::remove(QDir(t.work).filePath(QStringLiteral("update.json")));
            },
            QStringLiteral("Ziel ist kein TARVO-Programmordner.") },
    };
    // All cases share one target that is not rebuilt in between, which works because each failure
    // leaves it unchanged. The work folder is new each time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare();
        c.spoil(*this);
        EXPECT_EQ(run(), c.message);
        // Without this the lock would still be held in the next case and could stop it for the
        // wrong reason.
        held.reset();
        expect_old_installation();
        const Json failed = result();
        EXPECT_EQ(failed, Json({ { "status", "fehlgeschlagen" }, { "error", c.message.toStdString() } }));
        EXPECT_FALSE(QFile::exists(starts));
    }
}

// The manifest promises 0.88 but the program reports 0.87. The files are already replaced when
// this shows, so the equal snapshot afterwards proves that they were put back.
TEST_F(HelperJob, AStartTestWithAnotherVersionRollsBack)
{
    prepare(QStringLiteral("0.87"));
    const QString message = run();
    EXPECT_TRUE(message.startsWith(
        QStringLiteral("Update fehlgeschlagen; bisherige Programmdateien wiederhergestellt. Sicherung: ") + data))
        << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("\nStarttest meldet eine unerwartete Version.")));
    expect_old_installation();
    EXPECT_EQ(result()["error"], message.toStdString());
    EXPECT_FALSE(QFile::exists(starts));
}

TEST_F(HelperJob, TheStartTestKillsAProgramThatDoesNotEnd)
{
    QTemporaryDir slow;
    // exec puts sleep in the shell's place under the same pid, so killing that process leaves no
    // sleep behind.
    test::write_file(QDir(slow.path()).filePath(update::APP_EXE), "#!/bin/sh\nexec sleep 60\n");
    QFile::setPermissions(QDir(slow.path()).filePath(update::APP_EXE), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString receipt = dir.filePath(QStringLiteral("health.json"));
    try {
        // The 1 s limit is far below the program's 60 s, so the program cannot end by itself in
        // time.
        update_helper::start_test(slow.path(), receipt, QStringLiteral("0.88"), 1s);
        FAIL() << "the start test passed";
    } catch (const PlatformError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nicht innerhalb von 1 Sekunden")))
            << e.message().toStdString();
    }
}

TEST_F(HelperJob, AStaleReceiptDoesNotPassTheStartTest)
{
    QTemporaryDir broken;
    test::write_file(QDir(broken.path()).filePath(update::APP_EXE), "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(
        QDir(broken.path()).filePath(update::APP_EXE), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString receipt = dir.filePath(QStringLiteral("health.json"));
    // Already holds the right version, while the program ends with 0 and writes nothing.
    // start_test must therefore not accept a receipt that was there before the start.
    test::write_file(receipt, R"({"version": "0.88"})");
    EXPECT_THROW(update_helper::start_test(broken.path(), receipt, QStringLiteral("0.88")), PlatformError);
    test::write_file(QDir(broken.path()).filePath(update::APP_EXE), "#!/bin/sh\nexit 4\n");
    try {
        update_helper::start_test(broken.path(), receipt, QStringLiteral("0.88"));
    } catch (const PlatformError& e) {
        // A failing exit code is reported as such, even with a matching receipt put there
        // beforehand.
        EXPECT_EQ(e.message(), QStringLiteral("Starttest: Die neue Version endete mit dem Code 4."));
    }
}

#endif
