#include "ui/worker.h"

#include "canvas/thread_fonts.h"

#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

namespace tarvo::ui {

namespace {

struct Worker {
    std::thread thread;
    bool done = false;
};

struct Workers {
    std::mutex mutex;
    std::condition_variable changed;
    std::list<Worker> running; // stable addresses: each thread marks its own entry done
};

// never destroyed: a thread left behind at the end still marks its entry
Workers& workers()
{
    static auto* all = new Workers;
    return *all;
}

// joins the threads whose job is done and forgets them; the caller holds the mutex. An entry of a
// thread left behind stays until that thread has marked it.
void join_done(Workers& all)
{
    for (auto it = all.running.begin(); it != all.running.end();) {
        if (!it->done) {
            ++it;
            continue;
        }
        if (it->thread.joinable())
            it->thread.join();
        it = all.running.erase(it);
    }
}

} // namespace

void start_worker(std::function<void()> job)
{
    Workers& all = workers();
    const std::lock_guard lock(all.mutex);
    join_done(all);
    Worker& worker = all.running.emplace_back();
    // the entry exists before the thread does; the thread marks it under the same mutex
    worker.thread = std::thread([&all, &worker, job = std::move(job)]() mutable {
        job();
        job = nullptr; // what the job captured goes while the program still waits for it
        canvas::release_thread_fonts(); // a job may have drawn text
        {
            const std::lock_guard done_lock(all.mutex);
            worker.done = true;
        }
        all.changed.notify_all();
    });
}

void finish_workers(std::chrono::milliseconds grace)
{
    Workers& all = workers();
    std::unique_lock lock(all.mutex);
    all.changed.wait_for(lock, grace, [&all] {
        for (const Worker& w : all.running)
            if (!w.done)
                return false;
        return true;
    });
    join_done(all);
    for (Worker& w : all.running)
        if (w.thread.joinable())
            w.thread.detach();
}

} // namespace tarvo::ui
