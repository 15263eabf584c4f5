#pragma once

#include "handoff/remote_session.h"
#include "platform/process_tree.h"

#include <memory>

namespace tarvo::handoff {

// The DevTools protocol through a browser's control pipe: messages end with a NUL byte. A reader
// thread collects them; it ends with the pipe, that is once the browser and everything it started
// have ended.
class PipeTransport : public Transport {
public:
    explicit PipeTransport(std::shared_ptr<platform::ProcessTree> process);
    ~PipeTransport() override;

    void send(const std::string& message) override;
    std::optional<std::string> receive(Clock::time_point until) override;

    struct State;

private:
    std::shared_ptr<platform::ProcessTree> m_process;
    std::shared_ptr<State> m_state;
};

} // namespace tarvo::handoff
