/*
 * Re-arms a single-shot timer after each step, so a step can end the cycle by calling stop().
 */
#include "ui/poller.h"

namespace tarvo::ui {

Poller::Poller(QObject* owner, int interval_ms, std::function<void()> step)
    : QObject(owner)
    , m_step(std::move(step))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(interval_ms);
    connect(&m_timer, &QTimer::timeout, this, &Poller::run_once);
}

void Poller::start()
{
    m_running = true;
    m_timer.start();
}

void Poller::stop()
{
    m_running = false;
    m_timer.stop();
}

bool Poller::active() const
{
    return m_running;
}

void Poller::run_once()
{
    // A run made by hand cancels the pending timeout; the full interval starts again after the
    // step.
    m_timer.stop();
    m_step();
    if (m_running)
        m_timer.start();
}

} // namespace tarvo::ui
