// The instance lock within one process, across two processes, and after its owner was killed.
#include "child_process.h"
#include "platform/app_lock.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

namespace tarvo::platform {
namespace {

// an id of its own keeps each test apart from every other lock of the user
std::string fresh_id()
{
    std::random_device random;
    return "test-" + std::to_string(random()) + std::to_string(random());
}

// whether another thread of this process could take the lock now (the owner's thread could
// take a Windows mutex again: it counts ownership per thread)
bool free_for_another_thread(const std::string& id)
{
    bool acquired = false;
    std::thread([&] {
        try {
            InstanceLock lock(id);
            acquired = true;
        } catch (const LockHeld&) {
        }
    }).join();
    return acquired;
}

TEST(InstanceLock, HeldUntilClosedAndCloseTwiceIsHarmless)
{
    const std::string id = fresh_id();
    InstanceLock first(id);
    EXPECT_FALSE(free_for_another_thread(id));
    first.close();
    first.close();
    EXPECT_TRUE(free_for_another_thread(id));
}

TEST(InstanceLock, AcrossProcessesAndAfterTheOwnerWasKilled)
{
    test::TestFolder dir;
    const std::string id = fresh_id();
    test::ChildProcess child({ "hold-lock", id, (dir / "ready").string() });
    ASSERT_TRUE(test::wait_for_file(dir / "ready"));
    EXPECT_THROW(InstanceLock refused(id), LockHeld);
    // a crash leaves the lock behind unreleased: the next start owns it (Windows: abandoned mutex)
    child.kill();
    InstanceLock taken(id);
    test::ChildProcess second({ "hold-lock", id, (dir / "second").string() });
    EXPECT_EQ(second.wait(), 3) << "the second process took a lock that this one holds";
}

} // namespace
} // namespace tarvo::platform
