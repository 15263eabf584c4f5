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
    for (int i = 0; i < 500 && tree.running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(tree.running());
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

TEST(ProcessTree, AFreeLoopbackPort)
{
    const int port = free_loopback_port();
    EXPECT_GT(port, 0);
    EXPECT_LT(port, 65536);
}

} // namespace
} // namespace tarvo::platform
