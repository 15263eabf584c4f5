// Starting programs: arguments, working folder and environment arrive; the timed wait kills.
#include "platform/process_start.h"
#include "platform/system_error.h"
#include "test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace tarvo;
using namespace std::chrono_literals;

#ifndef _WIN32

namespace {

platform::ProcessStart shell(const std::string& script, const QString& folder = {})
{
    platform::ProcessStart start;
    start.program = "/bin/sh";
    start.arguments = { "-c", script, "sh", "an argument with blanks", "zweites „Argument“" };
    start.working_folder = folder.toStdString();
    return start;
}

} // namespace

TEST(ProcessStart, ArgumentsFolderAndEnvironmentArrive)
{
    QTemporaryDir dir;
    platform::ProcessStart start
        = shell("printf '%s|%s|%s|%s|%s' \"$1\" \"$2\" \"$(pwd)\" \"$TARVO_TEST_VAR\" \"$HOME\" > out.txt", dir.path());
    start.extra_environment = { { "TARVO_TEST_VAR", "gesetzt" }, { "HOME", "/ersetzt" } };
    const platform::ProcessEnd end = platform::run_process(start, 20s);
    EXPECT_FALSE(end.killed);
    EXPECT_EQ(end.exit_code, 0);
    EXPECT_EQ(QString::fromUtf8(test::read_file(dir.filePath(QStringLiteral("out.txt")))),
        QStringLiteral("an argument with blanks|zweites „Argument“|") + QDir(dir.path()).canonicalPath()
            + QStringLiteral("|gesetzt|/ersetzt"));
}

TEST(ProcessStart, ExitCodesAndSignalsAreReported)
{
    struct Case {
        const char* script;
        int code;
    };
    for (const Case& c : { Case { "exit 0", 0 }, Case { "exit 3", 3 }, Case { "kill -TERM $$", 128 + 15 } }) {
        SCOPED_TRACE(c.script);
        const platform::ProcessEnd end = platform::run_process(shell(c.script), 20s);
        EXPECT_FALSE(end.killed);
        EXPECT_EQ(end.exit_code, c.code);
    }
}

TEST(ProcessStart, AProgramStillRunningAtTheTimeOutIsKilled)
{
    QTemporaryDir dir;
    QElapsedTimer timer;
    timer.start();
    const platform::ProcessEnd end = platform::run_process(shell("echo $$ > pid; exec sleep 60", dir.path()), 500ms);
    EXPECT_TRUE(end.killed);
    EXPECT_LT(timer.elapsed(), 20000);
    const QByteArray pid = test::read_file(dir.filePath(QStringLiteral("pid"))).trimmed();
    // reaped as well: no process of that id is left, not even a zombie
    EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/") + QString::fromLatin1(pid)));
}

TEST(ProcessStart, AMissingOrNonExecutableProgramFailsWithTheSystemsText)
{
    QTemporaryDir dir;
    test::write_file(dir.filePath(QStringLiteral("plain.txt")), "kein Programm");
    for (const QString& program :
        { dir.filePath(QStringLiteral("fehlt")), dir.filePath(QStringLiteral("plain.txt")) }) {
        platform::ProcessStart start;
        start.program = program.toStdString();
        try {
            platform::start_process(start);
            ADD_FAILURE() << "started " << program.toStdString();
        } catch (const platform::SystemError& e) {
            EXPECT_NE(e.code(), 0);
            EXPECT_FALSE(e.text().empty());
        }
        EXPECT_THROW(platform::run_process(start, 5s), platform::SystemError);
    }
}

TEST(ProcessStart, AStartedProgramRunsOnWithoutBeingWaitedFor)
{
    QTemporaryDir dir;
    const std::int64_t pid = platform::start_process(shell("sleep 0.3; echo fertig > done.txt", dir.path()));
    EXPECT_GT(pid, 0);
    const QString done = dir.filePath(QStringLiteral("done.txt"));
    for (int i = 0; i < 200 && !QFile::exists(done); ++i)
        QThread::msleep(50);
    EXPECT_EQ(test::read_file(done), "fertig\n");
}

#endif
