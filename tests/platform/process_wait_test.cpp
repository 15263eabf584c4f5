// Waiting for a process that has ended, keeps running, ends during the wait, or never existed.
#include "child_process.h"
#include "platform/process_wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace tarvo::platform {
namespace {

TEST(ProcessWait, EndedRunningAndMissingProcesses)
{
    using Clock = std::chrono::steady_clock;
    struct Case {
        const char* name;
        std::vector<std::string> child; // empty: no child, a process id that never exists
        bool reap_first; // the child has ended and was collected before the wait
        int seconds;
        WaitResult result;
        double least, most; // seconds the wait may take
    } cases[] = {
        // process ids stay far below this on Linux (pid_max at most 4194304) and on Windows
        { "no such process", {}, false, 5, WaitResult::ended, 0, 2 },
        { "ended before the wait", { "exit", "0" }, true, 5, WaitResult::ended, 0, 2 },
        { "ends during the wait", { "sleep", "1" }, false, 20, WaitResult::ended, 0.5, 10 },
        { "keeps running", { "sleep", "60" }, false, 1, WaitResult::still_running, 0.9, 10 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<test::ChildProcess> child;
        std::int64_t pid = 2000000000;
        if (!c.child.empty()) {
            child = std::make_unique<test::ChildProcess>(c.child);
            pid = child->pid();
            if (c.reap_first)
                child->wait();
        }
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(wait_for_process(pid, c.seconds), c.result);
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        EXPECT_GE(took, c.least);
        EXPECT_LE(took, c.most);
    }
}

} // namespace
} // namespace tarvo::platform
