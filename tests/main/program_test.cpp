// The real program in its two window-less modes, each run in a temporary folder of its own.
#include "main/self_test.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace tarvo::test {
namespace {

// What one run left behind; callers compare the exit code and use the error output as the message
// of a failed check.
struct ProgramRun {
    // Stays at -1 for a run that crashed, so a crash never passes for the 0 of success.
    int exit_code = -1;
    QByteArray errors;
};

// Runs the built program to its end with the folder as working directory, so relative paths in its
// arguments resolve there.
ProgramRun run_program(const QStringList& args, const QString& folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Per-user data looked up through this variable also lands below the test's folder, not in the
    // real profile.
    env.insert(QStringLiteral("LOCALAPPDATA"), QDir(folder).filePath(QStringLiteral("appdata")));
    // Qt's offscreen platform lets the program run on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TARVO_PROGRAM), args);
    // EXPECT rather than ASSERT, since ASSERT returns without a value and this function has to
    // return one. The limit is two minutes.
    EXPECT_TRUE(process.waitForFinished(120000)) << "program did not end";
    // exitCode() means something only after a normal exit.
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardError() };
}

QString samples_folder()
{
    return data_path(QStringLiteral("reports"));
}

// Returns void because ASSERT_TRUE needs it. QFile::copy refuses to overwrite, so the folder must
// not hold a report of the same name yet.
void copy_samples(const QString& folder)
{
    for (const QString& name : app::SELF_TEST_REPORTS)
        ASSERT_TRUE(QFile::copy(QDir(samples_folder()).filePath(name), QDir(folder).filePath(name)))
            << name.toStdString();
}

TEST(HealthCheck, WritesTheVersionReceipt)
{
    QTemporaryDir dir;
    const QString receipt = dir.filePath(QStringLiteral("health.json"));
    const ProgramRun run = run_program({ QStringLiteral("--update-health-check"), receipt }, dir.path());
    EXPECT_EQ(run.exit_code, 0) << run.errors.toStdString();
    EXPECT_EQ(read_file(receipt), QByteArrayLiteral("{\"version\": \"0.87\"}"));
    // A leftover temporary sibling would mean the receipt was not finished cleanly.
    EXPECT_FALSE(QFile::exists(receipt + QStringLiteral(".tmp")));
}

TEST(HealthCheck, FailsWithoutWritingAnything)
{
    struct Case {
        const char* name;
        QStringList args;
    } cases[] = {
        { "no path", { QStringLiteral("--update-health-check") } },
        { "folder missing", { QStringLiteral("--update-health-check"), QStringLiteral("fehlt/health.json") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // The second case's relative path points into this new, empty folder, where "fehlt" does
        // not exist.
        const ProgramRun run = run_program(c.args, dir.path());
        EXPECT_NE(run.exit_code, 0);
        // The appdata folder would sit in here too, so even creating that one fails the check.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }
}

TEST(SelfTest, PassesOnTheFiveSampleReports)
{
    QTemporaryDir dir;
    copy_samples(dir.path());
    const ProgramRun run = run_program({ QStringLiteral("--self-test") }, dir.path());
    EXPECT_EQ(run.exit_code, 0) << run.errors.toStdString();
    // Compared as exact text: order of the names, indentation and the missing final newline all
    // count.
    EXPECT_EQ(QString::fromUtf8(read_file(dir.filePath(QStringLiteral("self-test-result.json")))),
        QStringLiteral("{\n"
                       "  \"passed\": [\n"
                       "    \"frauen_4er.pdf\",\n"
                       "    \"Jugend U19.pdf\",\n"
                       "    \"Sportwinner-Spielbericht.pdf\",\n"
                       "    \"Sportwinner_6erMannschaft.pdf\",\n"
                       "    \"u14_beispiel.pdf\"\n"
                       "  ]\n"
                       "}"));
}

TEST(SelfTest, TheFirstFailureEndsWithoutAResult)
{
    struct Case {
        const char* name;
        std::function<void(const QString& folder)> spoil;
    } cases[] = {
        { "missing report",
            [](const QString& f) { QFile::remove(QDir(f).filePath(QStringLiteral("u14_beispiel.pdf"))); } },
        { "no report",
            [](const QString& f) {
                const QString path = QDir(f).filePath(QStringLiteral("Jugend U19.pdf"));
                QFile::remove(path);
                // The file exists and starts like a PDF but holds no report, unlike the missing
                // file of the first case.
                write_file(path, QByteArrayLiteral("%PDF-1.4\n"));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        copy_samples(dir.path());
        // Spoils one copy after all five are in place, so the other four stay intact and still
        // must not produce a result file.
        c.spoil(dir.path());
        const ProgramRun run = run_program({ QStringLiteral("--self-test") }, dir.path());
        EXPECT_NE(run.exit_code, 0);
        EXPECT_FALSE(run.errors.isEmpty());
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("self-test-result.json"))));
    }
}

} // namespace
} // namespace tarvo::test
