#pragma once

#include "core/errors.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tarvo::handoff {

using Clock = std::chrono::steady_clock;

// The channel to a browser that carries whole JSON messages both ways.
class Transport {
public:
    // The channel ended (the browser closed it or went away).
    struct Closed { };

    virtual ~Transport() = default;
    virtual void send(const std::string& message) = 0; // Closed at the end
    // The next message, or nothing once `until` passed; Closed at the end.
    virtual std::optional<std::string> receive(Clock::time_point until) = 0;
};

// A command the browser answered with an error: its code (DevTools: a number; BiDi: "no such
// node", …) and its own (English) text, which only reaches the user inside a German sentence.
class RemoteError : public OperationError {
public:
    RemoteError(const QString& message, std::string code, std::string detail)
        : OperationError(message)
        , m_code(std::move(code))
        , m_detail(std::move(detail))
    {
    }
    const std::string& code() const { return m_code; }
    const std::string& detail() const { return m_detail; }

private:
    std::string m_code;
    std::string m_detail;
};

// The browser went away: it was closed or ended.
class BrowserGone : public OperationError {
public:
    using OperationError::OperationError;
};

// A command got no answer in time.
class NoAnswer : public OperationError {
public:
    using OperationError::OperationError;
};

// A command whose wait was given up: what the caller waited on went away meanwhile.
class CallAbandoned : public OperationError {
public:
    using OperationError::OperationError;
};

// Commands and their answers, matched by id, with the events in between handed to `on_event`;
// the DevTools protocol and WebDriver BiDi differ only in how an answer is framed.
// One caller at a time: a call holds the session while it waits (event handlers must not call).
class RemoteSession {
public:
    enum class Dialect { devtools, bidi };

    RemoteSession(QString browser, Dialect dialect, std::unique_ptr<Transport> transport);

    // The result of the command; RemoteError for an error answer, BrowserGone at the end of the
    // channel, NoAnswer when no answer came in time, CallAbandoned as soon as `abandon` gives true
    // after an event (a closed tab never answers what was sent to it).
    nlohmann::json call(const std::string& method, const nlohmann::json& params, const std::string& session = {},
        std::chrono::milliseconds timeout = std::chrono::seconds(60), const std::function<bool()>& abandon = {});
    // Sends a command whose answer nobody waits for (it is dropped when it comes).
    void send_only(const std::string& method, const nlohmann::json& params, const std::string& session = {});
    // Handles arriving events until `done` gives true (true) or `until` passed (false).
    bool wait_for(const std::function<bool()>& done, Clock::time_point until);

    // Called for every event, inside call or wait_for: its method, params and (DevTools) session.
    std::function<void(const std::string& method, const nlohmann::json& params, const std::string& session)> on_event;
    bool ended() const { return m_ended; }

private:
    // One message handled; false when none came before `until`.
    bool handle_next(Clock::time_point until);
    // Sends a command; its id.
    long long post(const std::string& method, const nlohmann::json& params, const std::string& session);
    [[noreturn]] void gone() const;

    QString m_browser;
    Dialect m_dialect;
    std::unique_ptr<Transport> m_transport;
    std::mutex m_mutex;
    long long m_next_id = 1;
    long long m_waiting_id = 0;
    std::optional<nlohmann::json> m_answer;
    bool m_ended = false;
};

} // namespace tarvo::handoff
