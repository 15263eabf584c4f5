// The worker event queue and the re-armed poller that drains it on the GUI thread.
#include "ui/event_queue.h"
#include "ui/poller.h"
#include "ui/worker.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTest>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace tarvo::test {
namespace {

TEST(EventQueue, KeepsTheOrderOfEachPoster)
{
    ui::EventQueue<std::pair<int, int>> queue; // poster, count
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&queue, t] {
            for (int i = 0; i < 500; ++i)
                queue.post(ui::WorkerEvent::status, { t, i });
        });
    for (std::thread& p : posters)
        p.join();
    const auto events = queue.take_all();
    ASSERT_EQ(events.size(), 2000u);
    std::vector<int> next(4, 0);
    for (const auto& e : events) {
        const auto [t, i] = e.value;
        EXPECT_EQ(i, next[t]++);
    }
    EXPECT_TRUE(queue.empty());
}

TEST(Poller, DrainsOnTheGuiThreadUntilStopped)
{
    QObject owner;
    auto queue = std::make_shared<ui::EventQueue<int>>();
    std::vector<int> seen;
    const auto gui = std::this_thread::get_id();
    bool off_thread = false;
    ui::Poller* poller = ui::poll_queue<int>(&owner, queue, 10, [&](const ui::Event<int>& e) {
        off_thread |= std::this_thread::get_id() != gui;
        seen.push_back(e.value);
    });
    ui::start_worker([queue] {
        for (int i = 0; i < 3; ++i)
            queue->post(ui::WorkerEvent::status, i);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 3; }, 20000));
    EXPECT_EQ(seen, (std::vector<int> { 0, 1, 2 }));
    EXPECT_FALSE(off_thread);
    EXPECT_TRUE(poller->active());
    poller->stop();
    queue->post(ui::WorkerEvent::status, 9);
    QTest::qWait(50);
    EXPECT_EQ(seen.size(), 3u);
}

// set by a thread's own thread_local object as that thread ends
std::atomic<int> threads_left { 0 };
struct LeavesWithItsThread {
    ~LeavesWithItsThread() { ++threads_left; }
};

TEST(Worker, TheEndWaitsUntilEveryThreadWhoseJobIsDoneHasLeft)
{
    const int before = threads_left;
    auto captured = std::make_shared<int>(1);
    std::atomic<int> done { 0 };
    for (int i = 0; i < 3; ++i)
        ui::start_worker([captured, &done] {
            static thread_local LeavesWithItsThread leaving;
            (void)leaving;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ++done;
        });
    ui::finish_workers(std::chrono::seconds(60));
    EXPECT_EQ(done, 3);
    EXPECT_EQ(threads_left - before, 3) << "a thread was still ending";
    EXPECT_EQ(captured.use_count(), 1) << "a job's captures outlived the end";
}

TEST(Worker, AJobStillRunningAfterTheGraceIsLeftBehind)
{
    auto release = std::make_shared<std::promise<void>>();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    ui::start_worker([wait = release->get_future().share(), finished] {
        wait.wait();
        *finished = true;
    });
    ui::finish_workers(std::chrono::milliseconds(50));
    EXPECT_FALSE(*finished);
    // the job left behind ends later without harm, and later workers are still waited for
    release->set_value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished->load(); }, 20000));
    std::atomic<bool> next { false };
    ui::start_worker([&next] { next = true; });
    ui::finish_workers(std::chrono::seconds(60));
    EXPECT_TRUE(next);
}

} // namespace
} // namespace tarvo::test
