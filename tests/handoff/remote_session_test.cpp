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

// What a browser sends is input like any other: a message that is no JSON, nests without end or
// holds a number too large ends the command with one German message, whatever it carried.
TEST(RemoteSession, ABrokenMessageEndsTheCallWithItsMessage)
{
    const std::string deep(100000, '[');
    struct Case {
        const char* what;
        std::string message;
        const char* place;
    } cases[] = {
        { "truncated", R"({"id":1,"result":{"value":)", "(Zeichen 27)" },
        { "no JSON", "Hallo", "(Zeichen 1)" },
        { "empty", "", "(Zeichen 1)" },
        { "deep", deep, "(mehr als 64 Ebenen verschachtelt)" },
        { "deep event then keys", R"({"method":"Page.frameNavigated","params":)" + deep, "(mehr als 64 Ebenen" },
        { "number too large", R"({"id":1,"result":{"value":1e400}})", "Zahl zu groß)" },
        { "invalid UTF-8", "{\"id\":1,\"result\":\"\xFF\"}", "kein gültiges JSON" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoteSession remote = session_with({ c.message, R"({"id":1,"result":{"value":5}})" });
        bool events = false;
        remote.on_event = [&](const std::string&, const nlohmann::json&, const std::string&) { events = true; };
        try {
            remote.call("Runtime.evaluate", nlohmann::json::object(), "S", std::chrono::seconds(10));
            ADD_FAILURE() << "no error";
        } catch (const RemoteError& e) {
            ADD_FAILURE() << e.what();
        } catch (const OperationError& e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Chrome hat eine Nachricht geschickt, die kein "
                                                              "gültiges JSON ist (")))
                << e.what();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.place))) << e.what();
        }
        EXPECT_FALSE(events);
    }
}

// Members of the wrong type in an error answer read as missing; the call still ends with the
// browser's refusal.
TEST(RemoteSession, AnErrorAnswerWithMembersOfTheWrongTypeIsARefusal)
{
    struct Case {
        const char* what;
        RemoteSession::Dialect dialect;
        std::string answer;
        std::string code;
    } cases[] = {
        { "DevTools", RemoteSession::Dialect::devtools, R"({"id":1,"error":{"code":"x","message":5}})", "0" },
        { "DevTools code", RemoteSession::Dialect::devtools, R"({"id":1,"error":{"code":-32000,"message":"m"}})",
            "-32000" },
        { "BiDi", RemoteSession::Dialect::bidi, R"({"id":1,"type":"error","error":3,"message":[1]})", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoteSession remote(QStringLiteral("Firefox"), c.dialect,
            std::make_unique<ScriptedChannel>(std::deque<std::string> { c.answer }));
        try {
            remote.call("script.evaluate", nlohmann::json::object(), {}, std::chrono::seconds(10));
            ADD_FAILURE() << "no error";
        } catch (const RemoteError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Firefox hat den Befehl „script.evaluate“ abgelehnt: ")))
                << e.what();
        }
    }
    // a BiDi answer whose type is no text is no error: its result is the answer
    RemoteSession remote(QStringLiteral("Firefox"), RemoteSession::Dialect::bidi,
        std::make_unique<ScriptedChannel>(std::deque<std::string> { R"({"id":1,"type":5,"result":{"v":2}})" }));
    EXPECT_EQ(remote.call("script.evaluate", nlohmann::json::object()), (nlohmann::json { { "v", 2 } }));
}

} // namespace
} // namespace tarvo::handoff
