#pragma once

#include "core/json_form.h"
#include "reports/match_record.h"
#include "ui/event_queue.h"

#include <QImage>
#include <QList>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace tarvo::graphics {

// One render of the social window's pages, numbered so that stale results can be told apart.
struct RenderJob {
    std::uint64_t serial = 0;
    reports::MatchRecord record;
    Json settings;
    QString mode;
    QString format;
};

// The pages of a finished job, or its German error message.
struct RenderResult {
    std::uint64_t serial = 0;
    QList<QImage> pages;
    QString error;
};

// Renders pages on a thread of its own and posts each result to a queue that the window drains on the
// GUI thread. Only the newest request counts: a job still waiting is replaced by the next one.
// The thread touches no widget; destruction waits for the render under way (at most one).
class RenderWorker {
public:
    using Queue = ui::EventQueue<RenderResult>;

    explicit RenderWorker(std::shared_ptr<Queue> results);
    ~RenderWorker();
    RenderWorker(const RenderWorker&) = delete;
    RenderWorker& operator=(const RenderWorker&) = delete;

    void request(RenderJob job);

private:
    void run();

    std::shared_ptr<Queue> m_results;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<RenderJob> m_waiting;
    bool m_stop = false;
    std::thread m_thread;
};

// Renders one job synchronously: the pages, or the error message.
RenderResult render_job(const RenderJob& job);

} // namespace tarvo::graphics
