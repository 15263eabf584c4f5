#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace tarvo {

// Values one thread hands to another that waits for them: post() from any thread; take() waits
// until something was posted and returns all of it, in the order posted.
template <typename T> class Handover {
public:
    void post(T value)
    {
        const std::lock_guard lock(m_mutex);
        m_values.push_back(std::move(value));
        m_posted.notify_one();
    }

    std::deque<T> take()
    {
        std::unique_lock lock(m_mutex);
        m_posted.wait(lock, [&] { return !m_values.empty(); });
        return std::exchange(m_values, {});
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<T> m_values;
};

} // namespace tarvo
