/*
 * Numbers and sends commands, then reads messages until the one with the awaited id arrives.
 * Reading happens in handle_next(), on the thread of whoever is inside call() or wait_for();
 * events met on the way go to on_event from there. m_mutex is held for the whole wait, so
 * m_waiting_id and m_answer serve one command at a time. Once the transport has closed, m_ended
 * stays set and later commands fail at once with BrowserGone.
 */
#include "handoff/remote_session.h"

#include "core/json_form.h"

namespace tarvo::handoff {

namespace {

// A text member of a message, empty when it is missing or no text: a browser's message is input
// like any other.
std::string text_member(const nlohmann::json& message, const char* key)
{
    const auto it = message.find(key);
    return it != message.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

RemoteSession::RemoteSession(QString browser, Dialect dialect, std::unique_ptr<Transport> transport)
    : m_browser(std::move(browser))
    , m_dialect(dialect)
    , m_transport(std::move(transport))
{
}

void RemoteSession::gone() const
{
    throw BrowserGone(QStringLiteral("Die Verbindung zu ") + m_browser
        + QStringLiteral(" ist abgebrochen. Wurde der Browser geschlossen?"));
}

bool RemoteSession::handle_next(Clock::time_point until)
{
    // An empty text after receive() means that the time passed without a message, unless the
    // channel closed.
    std::optional<std::string> text;
    try {
        text = m_transport->receive(until);
    } catch (const Transport::Closed&) {
        m_ended = true;
    }
    if (m_ended)
        gone();
    if (!text)
        return false;
    nlohmann::json message;
    try {
        message = parse_json(QByteArray::fromStdString(*text), m_browser);
    } catch (const JsonTextError& e) {
        throw OperationError(m_browser + QStringLiteral(" hat eine Nachricht geschickt, die kein gültiges JSON ist (")
            + e.place() + QStringLiteral(")."));
    }
    if (!message.is_object())
        return true; // nothing a command waits for
    const auto id = message.find("id");
    if (id != message.end() && id->is_number_integer()) {
        // An answer with another id is dropped: it belongs to send_only() or to a call that was
        // given up.
        if (id->get<long long>() == m_waiting_id)
            m_answer = std::move(message);
        return true;
    }
    const auto method = message.find("method");
    if (method != message.end() && method->is_string() && on_event) {
        const auto params = message.find("params");
        const auto session = message.find("sessionId");
        // A handler gets an empty object when the event has no params, and an empty string when it
        // has no session.
        on_event(method->get<std::string>(), params != message.end() ? *params : nlohmann::json::object(),
            session != message.end() && session->is_string() ? session->get<std::string>() : std::string());
    }
    return true;
}

long long RemoteSession::post(const std::string& method, const nlohmann::json& params, const std::string& session)
{
    // Ids start at 1, so the initial m_waiting_id of 0 matches no command.
    const long long id = m_next_id++;
    nlohmann::json message = { { "id", id }, { "method", method }, { "params", params } };
    if (!session.empty())
        message["sessionId"] = session;
    if (m_ended)
        gone();
    try {
        // The replace handler turns invalid UTF-8 into replacement characters; the default one
        // would throw in dump().
        m_transport->send(message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    } catch (const Transport::Closed&) {
        m_ended = true;
        gone();
    }
    return id;
}

nlohmann::json RemoteSession::call(const std::string& method, const nlohmann::json& params, const std::string& session,
    std::chrono::milliseconds timeout, const std::function<bool()>& abandon)
{
    const std::lock_guard lock(m_mutex);
    m_waiting_id = post(method, params, session);
    // Clears what a late answer may have left. If command 5 timed out, its answer can still arrive
    // in wait_for() while m_waiting_id is 5. Resetting after post() loses nothing, as answers are
    // read only in the loop below.
    m_answer.reset();
    const Clock::time_point until = Clock::now() + timeout;
    while (!m_answer) {
        // The deadline counts only when no message was handled, so an answer already queued is
        // still taken after the time has passed.
        if (!handle_next(until) && Clock::now() >= until)
            throw NoAnswer(m_browser + QStringLiteral(" antwortet nicht (Zeitüberschreitung)."));
        // Asked after each pass that brought no answer; an answer that has arrived wins over
        // abandoning.
        if (!m_answer && abandon && abandon())
            throw CallAbandoned(m_browser + QStringLiteral(": Der Befehl „") + QString::fromStdString(method)
                + QStringLiteral("“ wurde abgebrochen."));
    }

    nlohmann::json answer = std::move(*m_answer);
    m_answer.reset();
    std::string code, detail;
    // DevTools puts an error object with a numeric code into the answer, kept here as text: -32000
    // becomes "-32000", a missing code "0". BiDi marks the answer with type "error" and has the
    // code as text beside it.
    if (m_dialect == Dialect::devtools) {
        if (const auto error = answer.find("error"); error != answer.end() && error->is_object()) {
            const auto number = error->find("code");
            code = std::to_string(number != error->end() && number->is_number_integer() ? number->get<long long>() : 0);
            detail = text_member(*error, "message");
        } else {
            return answer.value("result", nlohmann::json::object());
        }
    } else {
        if (text_member(answer, "type") != "error")
            return answer.value("result", nlohmann::json::object());
        code = text_member(answer, "error");
        detail = text_member(answer, "message");
    }
    // The user sees the first line, cut to 300 characters; RemoteError keeps the whole text in
    // detail().
    const QString shown = QString::fromStdString(detail).section(QLatin1Char('\n'), 0, 0).left(300);
    throw RemoteError(m_browser + QStringLiteral(" hat den Befehl „") + QString::fromStdString(method)
            + QStringLiteral("“ abgelehnt: ") + shown,
        code, detail);
}

void RemoteSession::send_only(const std::string& method, const nlohmann::json& params, const std::string& session)
{
    const std::lock_guard lock(m_mutex);
    post(method, params, session);
}

bool RemoteSession::wait_for(const std::function<bool()>& done, Clock::time_point until)
{
    // The mutex is not recursive, so neither done nor an event handler may use call(), send_only()
    // or wait_for(). When done is true at the start, no message is read.
    const std::lock_guard lock(m_mutex);
    while (!done()) {
        if (!handle_next(until) && Clock::now() >= until)
            return done();
    }
    return true;
}

} // namespace tarvo::handoff
