// Commands over a channel whose browser side the test plays: answers matched by id, events in
// between, and a wait that ends when what it waited on went away.
#include "handoff/remote_session.h"

#include <gtest/gtest.h>

#include <deque>
#include <thread>

namespace tarvo::handoff {
namespace {

// The browser's side of the channel: what it sends next, in order; then silence.
class ScriptedChannel : public Transport {
public:
    explicit ScriptedChannel(std::deque<std::string> incoming)
        : m_incoming(std::move(incoming))
    {
    }
    void send(const std::string&) override { }
    std::optional<std::string> receive(Clock::time_point until) override
    {
        if (m_incoming.empty()) {
            std::this_thread::sleep_until(std::min(until, Clock::now() + std::chrono::milliseconds(10)));
            return std::nullopt;
        }
        std::string next = std::move(m_incoming.front());
        m_incoming.pop_front();
        return next;
    }

private:
    std::deque<std::string> m_incoming;
};

RemoteSession session_with(std::deque<std::string> incoming)
{
    return RemoteSession(QStringLiteral("Chrome"), RemoteSession::Dialect::devtools,
        std::make_unique<ScriptedChannel>(std::move(incoming)));
}

TEST(RemoteSession, TheAnswerWithTheCommandsIdEndsTheCallAndEventsBeforeItAreHandled)
{
    RemoteSession remote = session_with({ R"({"id":7,"result":{"value":1}})",
        R"({"method":"Page.lifecycleEvent","params":{"name":"load"},"sessionId":"S"})",
        R"({"id":1,"result":{"value":5}})" });
    std::vector<std::string> events;
    remote.on_event = [&](const std::string& method, const nlohmann::json&, const std::string& session) {
        events.push_back(method + "@" + session);
    };
    EXPECT_EQ(remote.call("Runtime.evaluate", nlohmann::json::object(), "S"), (nlohmann::json { { "value", 5 } }));
    EXPECT_EQ(events, std::vector<std::string> { "Page.lifecycleEvent@S" });
}

// A tab that the user closes while a command waits on it never answers that command: the wait
// ends with the event that the tab went away, not a minute later with the time-out.
TEST(RemoteSession, ACallEndsAsSoonAsWhatItWaitsOnWentAway)
{
    RemoteSession remote = session_with({ R"({"method":"Target.detachedFromTarget","params":{"sessionId":"S"}})" });
    bool tab_gone = false;
    remote.on_event = [&](const std::string& method, const nlohmann::json& params, const std::string&) {
        tab_gone |= method == "Target.detachedFromTarget" && params.value("sessionId", std::string()) == "S";
    };
    EXPECT_THROW(remote.call("Runtime.evaluate", nlohmann::json::object(), "S", std::chrono::seconds(60),
                     [&] { return tab_gone; }),
        CallAbandoned);

    // without such a condition the call still waits for its time
    RemoteSession silent = session_with({});
    EXPECT_THROW(
        silent.call("Runtime.evaluate", nlohmann::json::object(), "S", std::chrono::milliseconds(100)), NoAnswer);
}

} // namespace
} // namespace tarvo::handoff
