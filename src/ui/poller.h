#pragma once

#include "ui/event_queue.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace tarvo::ui {

// Runs a step on the GUI thread `interval_ms` after start and again `interval_ms` after each run
// (re-armed, not periodic, so a slow step never piles up). Stops with its owner.
class Poller : public QObject {
    Q_OBJECT
public:
    Poller(QObject* owner, int interval_ms, std::function<void()> step);

    void start();
    void stop();
    bool active() const;
    // One run now, as the timer would do it; a stopped poller stays stopped.
    void run_once();

private:
    QTimer m_timer;
    std::function<void()> m_step;
    bool m_running = false;
};

// A poller that hands every queued event, in order, to `handle`; started at once.
template <typename Value>
Poller* poll_queue(QObject* owner, std::shared_ptr<EventQueue<Value>> queue, int interval_ms,
    std::function<void(const Event<Value>&)> handle)
{
    auto* poller = new Poller(owner, interval_ms, [queue, handle = std::move(handle)] {
        for (const Event<Value>& event : queue->take_all())
            handle(event);
    });
    poller->start();
    return poller;
}

} // namespace tarvo::ui
