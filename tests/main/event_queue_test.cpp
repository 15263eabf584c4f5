// The worker event queue and the re-armed poller that drains it on the GUI thread.
#include "ui/event_queue.h"
#include "ui/poller.h"
#include "ui/worker.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QTest>

#include <memory>
#include <thread>
#include <vector>

namespace tarvo::test {
namespace {

TEST(EventQueue, KeepsTheOrderOfEachPoster)
{
    ui::EventQueue<QString> queue;
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&queue, t] {
            for (int i = 0; i < 500; ++i)
                queue.post(QString::number(t), QString::number(i));
        });
    for (std::thread& p : posters)
        p.join();
    const auto events = queue.take_all();
    ASSERT_EQ(events.size(), 2000u);
    std::vector<int> next(4, 0);
    for (const auto& e : events) {
        const int t = e.kind.toInt();
        EXPECT_EQ(e.value.toInt(), next[t]++);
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
            queue->post(QStringLiteral("status"), i);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 3; }, 20000));
    EXPECT_EQ(seen, (std::vector<int> { 0, 1, 2 }));
    EXPECT_FALSE(off_thread);
    EXPECT_TRUE(poller->active());
    poller->stop();
    queue->post(QStringLiteral("status"), 9);
    QTest::qWait(50);
    EXPECT_EQ(seen.size(), 3u);
}

} // namespace
} // namespace tarvo::test
