/*
 * Splits the bytes read from the process into messages at each NUL and adds that NUL to what is
 * sent. A reader thread fills the queue in State under its mutex and signals the condition
 * variable; receive() waits on it and takes from the front. A read that yields nothing marks the
 * end: from then on send() throws Closed, and receive() does so once the queue is empty.
 */
#include "handoff/pipe_transport.h"

#include "platform/system_error.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tarvo::handoff {

struct PipeTransport::State {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::string> messages;
    bool ended = false;
    bool reader_done = false;
    std::thread reader;
};

namespace {

void read_messages(
    const std::shared_ptr<platform::ProcessTree>& process, const std::shared_ptr<PipeTransport::State>& state)
{
    // Holds the start of a message whose NUL has not arrived yet; only the reader thread uses it.
    std::string pending;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        std::size_t got = 0;
        try {
            got = process->read(buffer.data(), buffer.size());
        } catch (const platform::SystemError&) {
            // a pipe that cannot be read any more has ended, as a closed one has
        }
        const std::lock_guard lock(state->mutex);
        if (got == 0) {
            state->ended = true;
            state->reader_done = true;
            state->arrived.notify_all();
            return;
        }
        pending.append(buffer.data(), got);
        // With "a", NUL, "b", NUL, "c" in pending, "a" and "b" are queued and "c" waits for the
        // next read.
        std::size_t start = 0;
        for (std::size_t end; (end = pending.find('\0', start)) != std::string::npos; start = end + 1)
            state->messages.emplace_back(pending, start, end - start);
        pending.erase(0, start);
        state->arrived.notify_all();
    }
}

} // namespace

PipeTransport::PipeTransport(std::shared_ptr<platform::ProcessTree> process)
    : m_process(std::move(process))
    , m_state(std::make_shared<State>())
{
    // the thread keeps what it uses alive, so that a pipe a stray process holds open cannot outlive it
    m_state->reader = std::thread(read_messages, m_process, m_state);
}

PipeTransport::~PipeTransport()
{
    // Waits up to 3 s for the reader, then detaches it: destroying a std::thread that is still
    // joinable would end the program.
    std::unique_lock lock(m_state->mutex);
    const bool done = m_state->arrived.wait_for(lock, std::chrono::seconds(3), [&] { return m_state->reader_done; });
    lock.unlock();
    if (done)
        m_state->reader.join();
    else
        m_state->reader.detach();
}

void PipeTransport::send(const std::string& message)
{
    {
        // The lock is released before the write, so the reader can go on queueing while a write
        // blocks.
        const std::lock_guard lock(m_state->mutex);
        if (m_state->ended)
            throw Closed {};
    }
    std::string framed = message;
    framed.push_back('\0');
    try {
        m_process->write(framed.data(), framed.size());
    } catch (const platform::SystemError&) {
        throw Closed {};
    }
}

std::optional<std::string> PipeTransport::receive(Clock::time_point until)
{
    std::unique_lock lock(m_state->mutex);
    m_state->arrived.wait_until(lock, until, [&] { return !m_state->messages.empty() || m_state->ended; });
    // Messages come before the end flag, so those that arrived before the pipe closed are still
    // delivered.
    if (!m_state->messages.empty()) {
        std::string message = std::move(m_state->messages.front());
        m_state->messages.pop_front();
        return message;
    }
    if (m_state->ended)
        throw Closed {};
    return std::nullopt;
}

} // namespace tarvo::handoff
