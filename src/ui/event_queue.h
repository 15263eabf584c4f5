#pragma once

#include <QString>

#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace tarvo::ui {

// What a worker thread reports.
enum class WorkerEvent {
    status, // a progress text for the window's status line
    image, // the address of a picture the website confirmed
    done, // the job's result; the job has ended
    error, // the job's German failure message; the job has ended
};

// One report of a worker thread: its kind and its value.
template <typename Value = QString> struct Event {
    WorkerEvent kind;
    Value value;
};

// The only channel from a worker thread back to its window: workers post, the GUI thread drains.
// Share it through a std::shared_ptr so that a worker outliving its window still posts safely.
template <typename Value = QString> class EventQueue {
public:
    void post(WorkerEvent kind, Value value)
    {
        const std::lock_guard lock(m_mutex);
        m_events.push_back(Event<Value> { kind, std::move(value) });
    }

    // Every event queued so far, oldest first, without waiting.
    std::vector<Event<Value>> take_all()
    {
        const std::lock_guard lock(m_mutex);
        std::vector<Event<Value>> taken(
            std::make_move_iterator(m_events.begin()), std::make_move_iterator(m_events.end()));
        m_events.clear();
        return taken;
    }

    bool empty() const
    {
        const std::lock_guard lock(m_mutex);
        return m_events.empty();
    }

private:
    mutable std::mutex m_mutex;
    std::deque<Event<Value>> m_events;
};

} // namespace tarvo::ui
