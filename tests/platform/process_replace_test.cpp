// Running a program in this process's place: its arguments arrive, its exit code is this process's,
// and a missing program fails with the system's text while this process goes on.
#include "child_process.h"
#include "platform/process_start.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

namespace tarvo::platform {
namespace {

using namespace std::chrono_literals;

ProcessEnd run_child(const std::vector<std::string>& args, const std::filesystem::path& folder = {})
{
    ProcessStart start;
    start.program = test::self_path();
    start.arguments = { "--child" };
    start.arguments.insert(start.arguments.end(), args.begin(), args.end());
    start.working_folder = folder;
    return run_process(start, 60s);
}

TEST(ProcessReplace, TheProgramGetsTheArgumentsAndItsExitCodeIsTheProcesss)
{
    EXPECT_EQ(run_child({ "replace-with", "exit", "7" }).exit_code, 7);
    EXPECT_EQ(run_child({ "replace-with", "exit", "0" }).exit_code, 0);
    test::TestFolder folder;
    const std::string odd = "mit Leerzeichen, \"Anführungszeichen\" und Schrägstrich\\";
    const ProcessEnd end
        = run_child({ "replace-with", "report", "report.txt", "TARVO_TEST_UNSET", odd, "" }, folder.path());
    EXPECT_EQ(end.exit_code, 0);
    std::istringstream lines(test::read_text(folder / "report.txt"));
    std::string line;
    std::getline(lines, line); // the working folder
    std::getline(lines, line); // the variable
    std::getline(lines, line);
    EXPECT_EQ(line, odd);
    EXPECT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, "");
}

TEST(ProcessReplace, AMissingProgramFailsWithTheSystemsTextAndThisProcessGoesOn)
{
    test::TestFolder folder;
    EXPECT_EQ(run_child({ "replace-with-missing", (folder / "fehlt.exe").string() }).exit_code, 98);
}

} // namespace
} // namespace tarvo::platform
