// The transactional install with failures injected at every step of the guarded section.
#include "fixtures.h"
#include "install_scene.h"
#include "test_support.h"
#include "update_core/constants.h"
#include "update_core/file_steps.h"
#include "update_core/install.h"

#include "core/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace tarvo;

namespace {

using test::outcome;

// A hook that fails the given step with a platform error, as a full disk would.
update::InstallHooks failing_at(const QString& failing_step, QStringList* seen = nullptr)
{
    update::InstallHooks hooks;
    // The lambda copies the step name but only the pointer to the list, so the list must outlive
    // the hooks.
    hooks.before_step = [=](const QString& step) {
        // Recorded before the throw, so the list also holds the step that fails.
        if (seen)
            *seen << step;
        // Throws each time the name comes up, not just the first time.
        if (step == failing_step)
            throw PlatformError(QStringLiteral("Schreibfehler"), QStringLiteral("Kein Platz auf dem Gerät"));
    };
    return hooks;
}

} // namespace

// Runs a whole update without faults and checks what it leaves behind: the new files, the progress
// texts in order, the journal, and a backup holding both program files and user data.
TEST(Install, SucceedsAndKeepsBackup)
{
    QTemporaryDir dir;
    const test::InstallScene scene(dir.path());
    // a distinct old file time shows that the backup keeps it
    const QDateTime old_time(QDate(2020, 1, 2), QTime(3, 4, 5));
    {
        // setFileTime needs an open file, and the inner scope closes it again before the install
        // touches README.md. Whole seconds keep the later comparison exact.
        QFile old_readme(QDir(scene.target).filePath(QStringLiteral("README.md")));
        ASSERT_TRUE(old_readme.open(QIODevice::ReadWrite));
        ASSERT_TRUE(old_readme.setFileTime(old_time, QFileDevice::FileModificationTime));
    }
    QStringList texts;
    bool tested = false;
    const QString backup = update::install_files(
        scene.staged, scene.target, scene.backup, scene.data, [&] { tested = true; },
        [&](const QString& text) { texts << text; });
    EXPECT_EQ(backup, scene.backup);
    EXPECT_TRUE(tested);
    EXPECT_EQ(scene.differs_from_new(), QString());
    // The order matters too: the backup comes before the first replacement, and the start test
    // runs on the files already replaced.
    EXPECT_EQ(texts,
        (QStringList { QStringLiteral("Nutzerdaten und bisherige Programmdateien werden gesichert …"),
            QStringLiteral("Programmdateien werden aktualisiert …"),
            QStringLiteral("Startfähigkeit der neuen Version wird geprüft …") }));
    const Json journal = scene.journal();
    EXPECT_EQ(journal["status"], "erfolgreich");
    EXPECT_EQ(journal["old_version"], "0.87");
    EXPECT_EQ(journal["new_version"], "0.88");
    EXPECT_FALSE(journal.contains("error"));
    // The inventory goes last, so while program files are still being replaced the target keeps
    // the inventory of the old version.
    EXPECT_EQ(journal["attempted"].back(), "update-files.json");
    // Five common program files, added.dll and the inventory make 7; old_only.dll is not part of
    // 0.88 and is never attempted.
    EXPECT_EQ(journal["attempted"].size(), 7u);
    EXPECT_EQ(journal["existing"].size(), 6u); // the added file did not exist before
    EXPECT_EQ(test::read_file(QDir(scene.backup).filePath(QStringLiteral("Programmdateien/README.md"))),
        scene.old_files[QStringLiteral("README.md")]);
    EXPECT_EQ(test::read_file(QDir(scene.backup).filePath(QStringLiteral("Nutzerdaten/settings.json"))),
        test::read_file(QDir(scene.data).filePath(QStringLiteral("settings.json"))));
    EXPECT_EQ(
        QFileInfo(QDir(scene.backup).filePath(QStringLiteral("Programmdateien/README.md"))).lastModified(), old_time);
    // QDir::Hidden is needed because names with a leading dot count as hidden on Unix and would be
    // skipped, letting the check pass with temporary files left over. Only the top level of the
    // target is searched.
    EXPECT_TRUE(
        QDir(scene.target).entryList({ QStringLiteral(".tarvo-update-*") }, QDir::Hidden | QDir::Files).isEmpty());
}

// Takes the step names from a real run instead of a fixed list, so a step newly reported by
// install_files is covered without a change here. Each failure gets a fresh scene, because the
// backup folder must not exist yet.
TEST(Install, EveryGuardedFailureRollsBack)
{
    // learn the steps of a successful run first, then fail each guarded one in turn
    QStringList steps;
    {
        QTemporaryDir dir;
        const test::InstallScene scene(dir.path());
        // The hook only collects names here, and the run has to succeed for the list to be
        // complete.
        update::install_files(scene.staged, scene.target, scene.backup, scene.data, {}, {}, failing_at({}, &steps));
    }
    // Rollback is promised from this journal entry on. Steps before it are left out, since the
    // message and journal expected below apply only to the guarded section.
    const qsizetype guarded_from = steps.indexOf(QStringLiteral("journal Installation läuft"));
    // Without this check a renamed journal status would give -1 and the loop would start at an
    // invalid index.
    ASSERT_GE(guarded_from, 0);
    int replaces = 0;
    for (qsizetype i = guarded_from; i < steps.size(); ++i) {
        const QString step = steps[i];
        // Names the step in the output of a failed expectation, as all rounds share the same
        // lines.
        SCOPED_TRACE(step.toStdString());
        replaces += step.startsWith(QStringLiteral("replace ")) ? 1 : 0;
        QTemporaryDir dir;
        const test::InstallScene scene(dir.path());
        const QString message = outcome([&] {
            update::install_files(scene.staged, scene.target, scene.backup, scene.data, {}, {}, failing_at(step));
        });
        // The message has two parts: what became of the installation and where the backup is, then
        // on a new line the original cause. The two texts of the PlatformError appear as "first
        // (second)".
        EXPECT_EQ(message,
            QStringLiteral("Update fehlgeschlagen; bisherige Programmdateien wiederhergestellt. Sicherung: ")
                + QDir::toNativeSeparators(scene.backup)
                + QStringLiteral("\nSchreibfehler (Kein Platz auf dem Gerät)"));
        EXPECT_EQ(scene.differs_from_old(), QString());
        EXPECT_EQ(test::read_file(QDir(scene.target).filePath(QStringLiteral("_internal/old_only.dll"))),
            "kept by every update");
        const Json journal = scene.journal();
        EXPECT_EQ(journal["status"], "zurückgesetzt");
        EXPECT_EQ(journal["error"], "Schreibfehler (Kein Platz auf dem Gerät)");
        // An empty array, not a missing key: the journal states that the restore itself had no
        // errors.
        EXPECT_EQ(journal["rollback_errors"], Json::array());
        EXPECT_TRUE(
            QDir(scene.target).entryList({ QStringLiteral(".tarvo-update-*") }, QDir::Hidden | QDir::Files).isEmpty());
    }
    // Guards against a loop that passes by testing too little: six files of 0.88 plus the
    // inventory must each have failed once.
    EXPECT_EQ(replaces, 7);
}

// Here the failure comes from the start test callback, when the new files are already in place, so
// the rollback has to undo every replacement.
TEST(Install, StartTestFailureRollsBack)
{
    QTemporaryDir dir;
    const test::InstallScene scene(dir.path());
    const QString message = outcome([&] {
        update::install_files(scene.staged, scene.target, scene.backup, scene.data,
            [] { throw InputError(QStringLiteral("Starttest meldet eine unerwartete Version.")); });
    });
    // Only the end is compared; the cause must reach the user unchanged after the rollback text.
    EXPECT_TRUE(message.endsWith(QStringLiteral("\nStarttest meldet eine unerwartete Version.")))
        << message.toStdString();
    EXPECT_EQ(scene.differs_from_old(), QString());
    EXPECT_EQ(scene.journal()["status"], "zurückgesetzt");
}

// Makes the rollback itself fail for two files. It has to carry on with the others, collect the
// errors and report an incomplete restore instead of a successful one.
TEST(Install, FailedRestoreIsReported)
{
    QTemporaryDir dir;
    const test::InstallScene scene(dir.path());
    update::InstallHooks hooks;
    hooks.before_step = [](const QString& step) {
        // These are the two kinds of undo: "restore" brings back a file that existed before,
        // "remove" deletes one that the update added.
        if (step == QStringLiteral("restore README.md") || step == QStringLiteral("remove _internal/plugins/added.dll"))
            throw PlatformError(QStringLiteral("Zugriff verweigert"));
    };
    const QString message = outcome([&] {
        update::install_files(
            scene.staged, scene.target, scene.backup, scene.data,
            [] { throw OperationError(QStringLiteral("Starttest fehlgeschlagen")); }, {}, hooks);
    });
    // The first line changes to the incomplete restore, but the cause stays the start test
    // failure; the two restore errors appear only in the journal.
    EXPECT_EQ(message,
        QStringLiteral("Rücksetzen unvollständig; Sicherung: ") + QDir::toNativeSeparators(scene.backup)
            + QStringLiteral("\nStarttest fehlgeschlagen"));
    const Json journal = scene.journal();
    EXPECT_EQ(journal["status"], "Rücksetzen fehlgeschlagen");
    // The order counts in this comparison: added.dll is undone before README.md, although
    // README.md sorts first by name.
    EXPECT_EQ(journal["rollback_errors"],
        Json::array({ "_internal/plugins/added.dll: Zugriff verweigert", "README.md: Zugriff verweigert" }));
    // every other file is back
    EXPECT_EQ(test::read_file(QDir(scene.target).filePath(update::APP_EXE)), scene.old_files[update::APP_EXE]);
}

// Uses a real file system error instead of a thrown one, at the last moment, when the new files
// are installed and only the success entry is missing.
TEST(Install, RealJournalWriteFailureRollsBack)
{
    QTemporaryDir dir;
    const test::InstallScene scene(dir.path());
    update::InstallHooks hooks;
    // a folder where the journal should be makes the real rename fail, for any user
    hooks.before_step = [&](const QString& step) {
        // The hook runs before the step, so the obstacle is in place when the journal is written.
        if (step == QStringLiteral("journal erfolgreich")) {
            const QString journal = QDir(scene.backup).filePath(QStringLiteral("update-status.json"));
            // The earlier journal entry has to go first, or no folder could be made under its
            // name. The subfolder keeps that folder from being empty, so a rename cannot simply
            // replace it.
            QFile::remove(journal);
            QDir().mkpath(journal + QStringLiteral("/blocked"));
        }
    };
    const QString message
        = outcome([&] { update::install_files(scene.staged, scene.target, scene.backup, scene.data, {}, {}, hooks); });
    EXPECT_TRUE(
        message.startsWith(QStringLiteral("Update fehlgeschlagen; bisherige Programmdateien wiederhergestellt.")))
        << message.toStdString();
    // the rollback's own journal write failed too, and the message says so on a line of its own
    EXPECT_EQ(message.count(QLatin1Char('\n')), 2);
    // The journal cannot be read here, as its path is now a folder, so the program files are the
    // evidence for the rollback.
    EXPECT_EQ(scene.differs_from_old(), QString());
}

// Each case spoils one precondition of an otherwise valid scene and expects the install to refuse
// with its own message, leaving the target as it was.
TEST(Install, RefusalsChangeNothing)
{
    // arrange may change files or the paths of the scene itself. message is only the expected
    // start, because some refusals go on with a path that differs on each run.
    struct Case {
        const char* label;
        std::function<void(test::InstallScene&)> arrange;
        QString message;
    };
    const Case cases[] = {
        { "same version",
            [](test::InstallScene& s) { test::write_installation(s.staged, QStringLiteral("0.87"), s.new_files); },
            QStringLiteral("Es wird nur eine neuere Version installiert.") },
        { "older version",
            [](test::InstallScene& s) { test::write_installation(s.staged, QStringLiteral("0.86.9"), s.new_files); },
            QStringLiteral("Es wird nur eine neuere Version installiert.") },
        { "user-edited program file",
            [](test::InstallScene& s) {
                // The content no longer matches the hash in the 0.87 inventory, which marks the
                // file as the user's own.
                test::write_file(QDir(s.target).filePath(QStringLiteral("README.md")), "mine");
            },
            QStringLiteral("Eine eigene oder veränderte Datei würde überschrieben: README.md. Bitte zunächst sichern "
                           "und manuell aktualisieren.") },
        { "own file where a new one goes",
            [](test::InstallScene& s) {
                // The 0.87 inventory has no entry for this path, so the file cannot come from the
                // old version.
                test::write_file(QDir(s.target).filePath(QStringLiteral("_internal/plugins/added.dll")), "mine");
            },
            QStringLiteral("Eine eigene oder veränderte Datei würde überschrieben: _internal/plugins/added.dll. Bitte "
                           "zunächst sichern und manuell aktualisieren.") },
        { "folder in the way",
            [](test::InstallScene& s) {
                QDir().mkpath(QDir(s.target).filePath(QStringLiteral("_internal/plugins/added.dll")));
            },
            QStringLiteral("Dateipfad belegt: _internal/plugins/added.dll") },
        { "data folder inside the program folder",
            [](test::InstallScene& s) { s.data = QDir(s.target).filePath(QStringLiteral("_internal/Daten")); },
            QStringLiteral("Programm- und Nutzerdatenordner müssen getrennt sein.") },
        { "data folder is the program folder", [](test::InstallScene& s) { s.data = s.target; },
            QStringLiteral("Programm- und Nutzerdatenordner müssen getrennt sein.") },
#ifndef _WIN32 // QFile::link makes shortcuts on Windows
        { "linked program file",
            [](test::InstallScene& s) {
                const QString path = QDir(s.target).filePath(QStringLiteral("README.md"));
                // The old file must go first, since QFile::link does not overwrite an existing
                // one.
                QFile::remove(path);
                QFile::link(QDir(s.root).filePath(QStringLiteral("elsewhere.md")), path);
            },
            QStringLiteral("Update über Verknüpfungen/Junctions nicht unterstützt: ") },
        { "linked program folder",
            [](test::InstallScene& s) {
                QFile::link(s.target, QDir(s.root).filePath(QStringLiteral("link")));
                // The target now names the same folder through a link, so its files still read
                // normally while the path itself must be refused.
                s.target = QDir(s.root).filePath(QStringLiteral("link"));
            },
            QStringLiteral("Update über Verknüpfungen/Junctions nicht unterstützt: ") },
        { "program folder reached through a link and \"..\"",
            [](test::InstallScene& s) {
                // the system walks root/hop/.. through the link root/hop, which the cleaned text no longer shows
                QDir(s.root).mkdir(QStringLiteral("deep"));
                QFile::link(
                    QDir(s.root).filePath(QStringLiteral("deep")), QDir(s.root).filePath(QStringLiteral("hop")));
                // Cleaned as text this is root/Programm, the ordinary target, so a check of the
                // cleaned path alone would accept it.
                s.target = s.root + QStringLiteral("/hop/../Programm");
            },
            QStringLiteral("Update über Verknüpfungen/Junctions nicht unterstützt: ") },
#endif
        { "backup exists", [](test::InstallScene& s) { QDir().mkpath(s.backup); },
            QStringLiteral("Der Sicherungsordner") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        test::InstallScene scene(dir.path());
        c.arrange(scene);
        // Gives the link of the "linked program file" case something to point at; a write through
        // that link would then show up as changed content below.
        test::write_file(QDir(scene.root).filePath(QStringLiteral("elsewhere.md")), "outside");
        // Taken after arrange, so the user's edit "mine" belongs to the state that must survive.
        const QMap<QString, QByteArray> before = [&] {
            QMap<QString, QByteArray> files;
            QDir target(scene.target);
            for (const QString& name : { QStringLiteral("README.md"), update::APP_EXE, update::INVENTORY })
                files[name] = test::read_file(target.filePath(name));
            return files;
        }();
        const QString message
            = outcome([&] { update::install_files(scene.staged, scene.target, scene.backup, scene.data); });
        EXPECT_TRUE(message.startsWith(c.message)) << message.toStdString();
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_EQ(test::read_file(QDir(scene.target).filePath(it.key())), it.value());
        EXPECT_FALSE(QFileInfo::exists(QDir(scene.target).filePath(QStringLiteral("_internal/plugins/added.dll/x"))));
    }
}

// A file system root as program folder contains the data folder like any other parent. It is a
// case of its own because a root path already ends in a separator, unlike other folder paths.
TEST(Install, ProgramFolderAtARootHoldsTheDataFolder)
{
    QTemporaryDir dir;
    test::InstallScene scene(dir.path());
    // the temporary data folder lies below the root of its own file system or drive
    const QString message
        = outcome([&] { update::install_files(scene.staged, QDir::rootPath(), scene.backup, scene.data); });
    EXPECT_EQ(message, QStringLiteral("Programm- und Nutzerdatenordner müssen getrennt sein."));
    // The refusal has to come before the backup folder is created.
    EXPECT_FALSE(QFileInfo::exists(scene.backup));
}

// Checks the two file operations alone, without an installation around them.
TEST(Install, ReplaceFileAndAtomicJson)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("update-status.json"));
    // "Größe" brings in non-ASCII text, so the byte comparison below covers the encoding as well.
    update::atomic_json(target, Json { { "status", "erfolgreich" }, { "note", "Größe" } });
    EXPECT_EQ(test::read_file(target), json_file_text(Json { { "status", "erfolgreich" }, { "note", "Größe" } }));
    // No temporary file may stay beside the finished one.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("update-status.tmp"))));
    test::write_file(dir.filePath(QStringLiteral("a")), "new");
    test::write_file(dir.filePath(QStringLiteral("b")), "old");
    // The destination exists already, so this covers overwriting and not just a move to a free
    // name.
    update::replace_file(dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("b")));
    EXPECT_EQ(test::read_file(dir.filePath(QStringLiteral("b"))), "new");
    // A missing source must raise the program's own error type, which callers can report.
    EXPECT_THROW(update::replace_file(dir.filePath(QStringLiteral("missing")), dir.filePath(QStringLiteral("b"))),
        PlatformError);
}
