// Starting programs: arguments, working folder and environment arrive; the exit code comes back;
// the timed wait kills a program that runs too long; a missing program fails with the system's text.
#include "child_process.h"
#include "platform/process_start.h"
#include "platform/system_error.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

namespace tarvo::platform {
namespace {

using namespace std::chrono_literals;

std::filesystem::path this_program()
{
#ifdef _WIN32
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return self;
#else
    return std::filesystem::read_symlink("/proc/self/exe");
#endif
}

ProcessStart child(const std::vector<std::string>& args, const std::filesystem::path& folder = {})
{
    ProcessStart start;
    start.program = this_program();
    start.arguments = { "--child" };
    start.arguments.insert(start.arguments.end(), args.begin(), args.end());
    start.working_folder = folder;
    return start;
}

TEST(ProcessStart, ArgumentsFolderAndEnvironmentArrive)
{
    test::TestFolder folder;
    const std::string odd = "mit Leerzeichen, \"Anführungszeichen\" und Schrägstrich\\";
    ProcessStart start = child({ "report", "report.txt", "TARVO_TEST_VARIABLE", odd, "" }, folder.path());
    start.extra_environment = { { "TARVO_TEST_VARIABLE", "gesetzt" } };
    const ProcessEnd end = run_process(start, 30s);
    EXPECT_FALSE(end.killed);
    EXPECT_EQ(end.exit_code, 0);
    // the child wrote its file relative to its working folder: folder, variable, arguments
    std::istringstream lines(test::read_text(folder / "report.txt"));
    std::string line;
    std::getline(lines, line);
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::u8path(line), folder.path())) << line;
    std::getline(lines, line);
    EXPECT_EQ(line, "gesetzt");
    std::getline(lines, line);
    EXPECT_EQ(line, odd);
    EXPECT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "");
}

TEST(ProcessStart, TheExitCodeComesBack)
{
    const ProcessEnd end = run_process(child({ "exit", "7" }), 30s);
    EXPECT_FALSE(end.killed);
    EXPECT_EQ(end.exit_code, 7);
}

TEST(ProcessStart, AProgramStillRunningAtTheTimeOutIsKilled)
{
    test::TestFolder folder;
    const auto start = std::chrono::steady_clock::now();
    // time enough for a loaded machine to start it and let it write its id
    const ProcessEnd end = run_process(child({ "pid-and-sleep", (folder / "pid").string(), "60" }), 3s);
    EXPECT_TRUE(end.killed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 30s);
    // killed and collected: nothing of it runs on
    const std::string pid = test::read_text(folder / "pid");
    ASSERT_FALSE(pid.empty());
    EXPECT_FALSE(test::process_exists(std::stoll(pid)));
}

TEST(ProcessStart, AMissingProgramFailsWithTheSystemsText)
{
    test::TestFolder folder;
    ProcessStart start;
    start.program = folder / "fehlt.exe";
    for (int run = 0; run < 2; ++run) {
        try {
            if (run == 0)
                start_process(start);
            else
                run_process(start, 5s);
            ADD_FAILURE() << "a missing program started";
        } catch (const SystemError& e) {
            EXPECT_NE(e.code(), 0);
            EXPECT_EQ(e.text(), system_message(e.code()));
        }
    }
}

TEST(ProcessStart, AStartedProgramRunsOnWithoutBeingWaitedFor)
{
    test::TestFolder folder;
    ProcessStart start = child({ "report", "report.txt", "TARVO_TEST_VARIABLE", "frei" }, folder.path());
    EXPECT_GT(start_process(start), 0);
    EXPECT_TRUE(test::wait_for_file(folder / "report.txt"));
}

} // namespace
} // namespace tarvo::platform
