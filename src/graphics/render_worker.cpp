#include "graphics/render_worker.h"

#include "canvas/thread_fonts.h"
#include "core/errors.h"
#include "graphics/social.h"

namespace tarvo::graphics {

RenderResult render_job(const RenderJob& job)
{
    RenderResult result;
    result.serial = job.serial;
    try {
        result.pages = render(job.record, job.settings, job.mode, job.format);
    } catch (const std::exception& e) {
        result.error = user_message(e);
    }
    return result;
}

RenderWorker::RenderWorker(std::shared_ptr<Queue> results)
    : m_results(std::move(results))
    , m_thread([this] {
        run();
        canvas::release_thread_fonts();
    })
{
}

RenderWorker::~RenderWorker()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
        m_waiting.reset();
    }
    m_wake.notify_one();
    m_thread.join();
}

void RenderWorker::request(RenderJob job)
{
    {
        const std::lock_guard lock(m_mutex);
        m_waiting = std::move(job);
    }
    m_wake.notify_one();
}

void RenderWorker::run()
{
    for (;;) {
        RenderJob job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || m_waiting.has_value(); });
            if (m_stop)
                return;
            job = std::move(*m_waiting);
            m_waiting.reset();
        }
        RenderResult result = render_job(job);
        m_results->post(ui::WorkerEvent::done, std::move(result));
    }
}

} // namespace tarvo::graphics
