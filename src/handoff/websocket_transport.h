#pragma once

#include "handoff/remote_session.h"

#include <memory>

namespace tarvo::handoff {

// WebDriver BiDi's WebSocket on loopback (Boost.Beast), without an Origin header.
class WebSocketTransport : public Transport {
public:
    // Connects to ws://127.0.0.1:PORT/PATH; Closed when nothing answers.
    WebSocketTransport(int port, const std::string& path, std::chrono::milliseconds timeout);
    ~WebSocketTransport() override;

    void send(const std::string& message) override;
    std::optional<std::string> receive(Clock::time_point until) override;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace tarvo::handoff
