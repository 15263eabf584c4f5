// A helper program ends together with everything it started; a free loopback port.
#include "child_process.h"
#include "platform/process_tree.h"
#include "platform/system_error.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace tarvo::platform {
namespace {

// the process id a child wrote into the file, once it is there
std::int64_t written_pid(const std::filesystem::path& file)
{
    for (int i = 0; i < 500; ++i) {
        const std::string text = test::read_text(file);
        if (!text.empty())
            return std::stoll(text);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

bool gone_within(std::int64_t pid, int seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (test::process_exists(pid)) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool tree_ends_within(ProcessTree& tree, int seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (tree.running()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(ProcessTree, EndingTheTreeEndsWhatItStarted)
{
    test::TestFolder dir;
    ProcessTree tree(test::self_path(), { "--child", "start-and-sleep", (dir / "grandchild").string() });
    const std::int64_t grandchild = written_pid(dir / "grandchild");
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(tree.running());
    EXPECT_TRUE(test::process_exists(tree.pid()));
    EXPECT_TRUE(test::process_exists(grandchild));
    tree.end(200);
    EXPECT_FALSE(tree.running());
    EXPECT_TRUE(gone_within(grandchild, 10));
    tree.end(); // a second end does nothing
}

TEST(ProcessTree, AProgramThatEndsByItselfIsNoLongerRunning)
{
    ProcessTree tree(test::self_path(), { "--child", "exit", "0" });
    EXPECT_TRUE(tree_ends_within(tree, 20));
}

// A launcher that hands over to the program it started: the tree runs until that program ends.
TEST(ProcessTree, ATreeRunsWhileWhatItsProgramStartedRuns)
{
    test::TestFolder dir;
    ProcessTree tree(
        test::self_path(), { "--child", "hand-over", (dir / "program").string(), (dir / "stop").string() });
    const std::int64_t program = written_pid(dir / "program");
    ASSERT_GT(program, 0);
    ASSERT_TRUE(gone_within(tree.pid(), 20)) << "the launcher did not end";
    EXPECT_TRUE(tree.running()) << "the launcher ended, its program still runs";
    test::write_text(dir / "stop", "");
    EXPECT_TRUE(gone_within(program, 20));
    // the system may count the program's end a moment after the process is gone
    EXPECT_TRUE(tree_ends_within(tree, 20));
}

TEST(ProcessTree, AMissingProgramFailsWithTheSystemsText)
{
    test::TestFolder dir;
    try {
        ProcessTree tree(dir / "fehlt.exe", {});
        ADD_FAILURE() << "started a missing program";
    } catch (const SystemError& e) {
        EXPECT_NE(e.code(), 0);
        // the system's own text, nothing of ours around it
        EXPECT_EQ(e.text(), system_message(e.code()));
    }
}

// one NUL-ended message from the pipe, or "" at its end
std::string next_message(ProcessTree& tree, std::string& pending)
{
    for (;;) {
        if (const std::size_t end = pending.find('\0'); end != std::string::npos) {
            std::string message = pending.substr(0, end);
            pending.erase(0, end + 1);
            return message;
        }
        char buffer[256];
        const std::size_t got = tree.read(buffer, sizeof buffer);
        if (got == 0)
            return {};
        pending.append(buffer, got);
    }
}

void send(ProcessTree& tree, const std::string& message)
{
    const std::string framed = message + std::string(1, '\0');
    tree.write(framed.data(), framed.size());
}

// The program's ends of the pipe reach it (descriptors 3 and 4, or the handles named on Windows),
// messages go both ways, and its end closes the pipe.
TEST(ProcessTree, AControlPipeCarriesMessagesBothWaysUntilTheProgramEnds)
{
    const ControlPipe pipe { "--remote-debugging-io-pipes=" };
    ProcessTree tree(test::self_path(), { "--child", "pipe-peer" }, &pipe);
    std::string pending;
    for (int id : { 1, 2, 30 }) {
        send(tree, "{\"id\":" + std::to_string(id) + ",\"method\":\"Target.getTargets\"}");
        EXPECT_EQ(next_message(tree, pending), "{\"id\":" + std::to_string(id) + ",\"result\":{}}");
    }
    // a long message arrives whole
    send(tree, "{\"id\":4,\"params\":\"" + std::string(200000, 'x') + "\"}");
    EXPECT_EQ(next_message(tree, pending), "{\"id\":4,\"result\":{}}");
    send(tree, "{\"id\":5,\"method\":\"Browser.close\"}");
    EXPECT_EQ(next_message(tree, pending), "{\"id\":5,\"result\":{}}");
    EXPECT_EQ(next_message(tree, pending), ""); // the end of the pipe
    EXPECT_TRUE(tree_ends_within(tree, 20));
    // writing to a program that ended fails with the system's error, it does not end this program
    EXPECT_THROW(send(tree, "{\"id\":6}"), SystemError);
}

TEST(ProcessTree, AFreeLoopbackPort)
{
    const int port = free_loopback_port();
    EXPECT_GT(port, 0);
    EXPECT_LT(port, 65536);
}

} // namespace
} // namespace tarvo::platform
