#include "handoff/bidi_browser.h"

#include "handoff/start_cache.h"
#include "handoff/websocket_transport.h"

#include "core/files.h"
#include "core/json_form.h"

#include <QDir>
#include <QFile>

#include <thread>

namespace tarvo::handoff {

namespace {

constexpr std::chrono::seconds BIDI_START_TIME { 30 };

// Preferences of the fresh profile: no first-run pages, default-browser question or update; closing
// the last tab closes the window, as the user knows it (the remote agent would keep it open).
const char* const PREFERENCES = R"(user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.startup.page", 0);
user_pref("browser.aboutwelcome.enabled", false);
user_pref("startup.homepage_welcome_url", "about:blank");
user_pref("startup.homepage_welcome_url.additional", "");
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.disabledForTesting", true);
user_pref("app.update.auto", false);
user_pref("browser.tabs.warnOnClose", false);
user_pref("browser.tabs.closeWindowWithLastTab", true);
user_pref("remote.active-protocols", 1);
)";

// inserts the text at the caret of the focused field as one edit; false when the field took none of it
const char* const INSERT_TEXT = R"JS(function (text) {
  if (document.activeElement !== this) return false;
  const before = this.value;
  return document.execCommand('insertText', false, text) && this.value !== before;
})JS";

// A plain JSON value as a BiDi argument.
nlohmann::json local_value(const nlohmann::json& value)
{
    if (value.is_string())
        return { { "type", "string" }, { "value", value } };
    if (value.is_boolean())
        return { { "type", "boolean" }, { "value", value } };
    if (value.is_number())
        return { { "type", "number" }, { "value", value } };
    return { { "type", "null" } };
}

// A BiDi result as a plain JSON value (elements become their shared ids).
nlohmann::json plain(const nlohmann::json& remote)
{
    const std::string type = remote.value("type", std::string());
    if (type == "string" || type == "boolean")
        return remote.value("value", nlohmann::json());
    if (type == "number") {
        const nlohmann::json& value = remote["value"];
        return value.is_number() ? value : nlohmann::json(0); // NaN and Infinity come as text
    }
    if (type == "array") {
        nlohmann::json out = nlohmann::json::array();
        for (const nlohmann::json& item : remote.value("value", nlohmann::json::array()))
            out.push_back(plain(item));
        return out;
    }
    if (type == "node")
        return remote.value("sharedId", std::string());
    return nullptr;
}

} // namespace

// Makes the start-up caches on a thread of its own: a headless Firefox on an empty profile that
// opens nothing but its blank page starts as the handoff's does, writes its caches a few seconds
// after it took remote control, and is ended then, before they are kept. Its failures only mean
// that no caches are kept this time.
class StartCacheMaker {
public:
    StartCacheMaker(const QString& name, const StartCache& cache)
        : m_thread([name, cache] {
            try {
                BidiBrowser maker(name, { QStringLiteral("-headless") }, {});
                maker.keep_start_cache(cache, std::chrono::seconds(20));
            } catch (...) {
                // the handoff's own browser has its own messages
            }
        })
    {
    }
    ~StartCacheMaker() { m_thread.join(); }

private:
    std::thread m_thread;
};

BidiBrowser::BidiBrowser(const QString& name, const QStringList& arguments,
    const std::function<void(const QString&)>& prepare_profile, const QString& start_cache)
    // once Firefox has answered its close command only the temporary profile is left to write,
    // which goes right after: its process tree is ended at once (its own shutdown takes seconds)
    : LaunchedBrowser(name, "browser.close", std::chrono::milliseconds(0))
{
    QFile prefs(QDir(m_profile_path).filePath(QStringLiteral("user.js")));
    if (!prefs.open(QIODevice::WriteOnly) || prefs.write(PREFERENCES) < 0)
        throw OperationError(name + QStringLiteral(": Das temporäre Browserprofil konnte nicht angelegt werden."));
    prefs.close();
    if (prepare_profile)
        prepare_profile(m_profile_path);
    const StartCache cache(start_cache, files::from_native_path(program()));
    const bool seeded = !start_cache.isEmpty() && cache.seed(m_profile_path);

    // port 0: Firefox takes a free port and writes it into the profile
    std::vector<std::string> args { "--remote-debugging-port=0", "-profile",
        QDir::toNativeSeparators(m_profile_path).toStdString(), "-no-remote", "-new-instance" };
#ifdef Q_OS_WIN
    args.emplace_back("-wait-for-browser"); // its launcher stays until the browser ends
#endif
    start_program(std::move(args), arguments);
    if (!start_cache.isEmpty() && !seeded)
        m_cache_maker = std::make_unique<StartCacheMaker>(name, cache);
    try {
        const int port = wait_for_port();
        // a Firefox of another version throws the caches away and starts as on a fresh profile
        if (seeded && !cache.taken(m_profile_path)) {
            cache.forget();
            m_cache_maker = std::make_unique<StartCacheMaker>(name, cache);
        }
        std::unique_ptr<Transport> transport;
        try {
            transport = std::make_unique<WebSocketTransport>(port, "/session", std::chrono::seconds(10));
        } catch (const Transport::Closed&) {
            throw OperationError(remote_control_refused(name));
        }
        m_remote = std::make_unique<RemoteSession>(name, RemoteSession::Dialect::bidi, std::move(transport));
        m_remote->on_event = [this](const std::string& method, const nlohmann::json& params, const std::string&) {
            if (method == "browsingContext.contextDestroyed" && params.value("context", std::string()) == m_context)
                m_tab_gone = true;
        };
        try {
            m_remote->call("session.new",
                { { "capabilities", { { "alwaysMatch", { { "acceptInsecureCerts", false } } } } } }, {},
                BIDI_START_TIME);
        } catch (const RemoteError& e) {
            throw OperationError(remote_control_refused(name) + QStringLiteral(" (")
                + QString::fromStdString(e.detail()) + QStringLiteral(")"));
        }
        // its answer is not waited for: Firefox, still finishing its start, takes about 0.1 s for it;
        // until it is in effect a closed tab is told by the commands' own errors ("no such frame")
        m_remote->send_only("session.subscribe", { { "events", { "browsingContext.contextDestroyed" } } });
        const nlohmann::json tree = m_remote->call("browsingContext.getTree", { { "maxDepth", 0 } });
        for (const nlohmann::json& context : tree.value("contexts", nlohmann::json::array())) {
            m_context = context.value("context", std::string());
            break;
        }
        if (m_context.empty())
            throw OperationError(name + QStringLiteral(": Der Browser hat kein Fenster geöffnet."));
    } catch (...) {
        quit();
        throw;
    }
}

BidiBrowser::~BidiBrowser()
{
    quit();
}

bool BidiBrowser::keep_start_cache(const StartCache& cache, std::chrono::milliseconds wait)
{
    const Clock::time_point until = Clock::now() + wait;
    while (!StartCache::written(m_profile_path) && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // at once: a Firefox asked to end writes its caches again, and one cut off meanwhile leaves
    // them broken; its databases are whole with their logs
    m_process->end(0);
    return cache.keep(m_profile_path);
}

int BidiBrowser::wait_for_port()
{
    const QString file = QDir(m_profile_path).filePath(QStringLiteral("WebDriverBiDiServer.json"));
    const Clock::time_point until = Clock::now() + BIDI_START_TIME;
    for (;;) {
        QFile server(file);
        if (server.open(QIODevice::ReadOnly)) {
            try {
                const Json info = parse_json(server.readAll(), QStringLiteral("WebDriverBiDiServer.json"));
                const auto port = info.is_object() ? info.find("ws_port") : info.end();
                if (port != info.end() && port->is_number_integer() && *port > 0 && *port <= 65535)
                    return port->get<int>();
            } catch (const JsonTextError&) {
                // the browser may be writing the file just now: read it again on the next round
            }
        }
        if (!m_process->running())
            throw OperationError(
                name() + QStringLiteral(" hat sich gleich nach dem Start beendet. ") + remote_control_refused(name()));
        if (Clock::now() >= until)
            throw OperationError(remote_control_refused(name()));
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // its session is asked for at once
    }
}

nlohmann::json BidiBrowser::command(
    const std::string& method, const nlohmann::json& params, std::chrono::milliseconds timeout)
{
    const QString closed = name() + QStringLiteral(": Das Browserfenster wurde geschlossen.");
    if (m_tab_gone)
        throw OperationError(closed);
    try {
        return m_remote->call(method, params, {}, timeout);
    } catch (const RemoteError& e) {
        if (e.code() == "no such node" || e.code() == "stale element reference")
            throw StaleElement(name() + QStringLiteral(": Ein Element der Seite wurde inzwischen ersetzt."));
        if (e.code() == "no such frame" || m_tab_gone)
            throw OperationError(closed);
        throw;
    }
}

void BidiBrowser::open(const QString& address)
{
    // a navigation that the browser cuts off with one of its own (its start-up load, under load)
    // fails with an error of its own making; it is tried once more before it counts
    for (int attempt = 1;; ++attempt) {
        try {
            command("browsingContext.navigate",
                { { "context", m_context }, { "url", address.toStdString() }, { "wait", "complete" } },
                m_load_timeout + std::chrono::seconds(5));
            return;
        } catch (const RemoteError& e) {
            if (e.code() == "timeout")
                throw OperationError(name() + QStringLiteral(": Die Seite wurde nicht rechtzeitig geladen."));
            if (attempt < 2 && !m_tab_gone) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                continue;
            }
            throw OperationError(name() + QStringLiteral(": Die Seite „") + address
                + QStringLiteral("“ konnte nicht geöffnet werden (")
                + QString::fromStdString(e.detail()).section(QLatin1Char('\n'), 0, 0) + QStringLiteral(")."));
        } catch (const NoAnswer&) {
            throw OperationError(name() + QStringLiteral(": Die Seite wurde nicht rechtzeitig geladen."));
        }
    }
}

QString BidiBrowser::current_url()
{
    const nlohmann::json tree = command("browsingContext.getTree", { { "root", m_context }, { "maxDepth", 0 } });
    for (const nlohmann::json& context : tree.value("contexts", nlohmann::json::array()))
        return QString::fromStdString(context.value("url", std::string()));
    return {};
}

nlohmann::json BidiBrowser::script(const Element* self, const std::string& function, const nlohmann::json& arguments)
{
    nlohmann::json args = nlohmann::json::array();
    for (const nlohmann::json& argument : arguments)
        args.push_back(local_value(argument));
    nlohmann::json params = { { "functionDeclaration", function }, { "arguments", args },
        { "target", { { "context", m_context } } }, { "awaitPromise", false }, { "resultOwnership", "none" },
        { "serializationOptions", { { "maxDomDepth", 0 }, { "maxObjectDepth", 1 } } } };
    if (self)
        params["this"] = { { "sharedId", self->reference.toStdString() } };
    const nlohmann::json result = command("script.callFunction", params);
    if (result.value("type", std::string()) == "exception") {
        const std::string text = result["exceptionDetails"].value("text", std::string());
        // an element of a page that is just being left (a form's answer loading) belongs to a
        // document whose objects Firefox has cut off: the element was replaced
        if (self
            && (text.find("Permission denied to access property") != std::string::npos
                || text.find("can't access dead object") != std::string::npos))
            throw StaleElement(name() + QStringLiteral(": Ein Element der Seite wurde inzwischen ersetzt."));
        throw OperationError(name() + QStringLiteral(": Ein Skript auf der Seite ist fehlgeschlagen: ")
            + QString::fromStdString(text).section(QLatin1Char('\n'), 0, 0));
    }
    return result.value("result", nlohmann::json::object());
}

nlohmann::json BidiBrowser::call(const Element* self, const std::string& function, const nlohmann::json& arguments)
{
    return plain(script(self, function, arguments));
}

std::vector<Element> BidiBrowser::call_for_elements(
    const Element* self, const std::string& function, const nlohmann::json& arguments)
{
    std::vector<Element> elements;
    const nlohmann::json list = plain(script(self, function, arguments));
    if (list.is_array())
        for (const nlohmann::json& item : list)
            if (item.is_string())
                elements.push_back(Element { QString::fromStdString(item.get<std::string>()) });
    return elements;
}

std::optional<Element> BidiBrowser::call_for_element(
    const Element* self, const std::string& function, const nlohmann::json& arguments)
{
    const nlohmann::json element = plain(script(self, function, arguments));
    if (!element.is_string() || element.get<std::string>().empty())
        return std::nullopt;
    return Element { QString::fromStdString(element.get<std::string>()) };
}

void BidiBrowser::insert_text(const Element& element, const QString& text)
{
    // the whole text at the caret in one step, as the browser's own text insertion does it (the
    // field's maxlength and the page's input events as with typing); one key press per character
    // costs Firefox a round of its event loop each
    const nlohmann::json inserted
        = call(&element, INSERT_TEXT, { QString(text).remove(QLatin1Char('\r')).toStdString() });
    if (!inserted.is_boolean() || !inserted.get<bool>())
        press_keys(text); // a field that takes no inserted text
}

std::vector<QString> BidiBrowser::fill_texts(const std::vector<std::pair<QString, QString>>& fields)
{
    static const std::string fill = fill_function(INSERT_TEXT);
    nlohmann::json arguments = nlohmann::json::array();
    for (const auto& [id, text] : fields) {
        arguments.push_back(id.toStdString());
        arguments.push_back(QString(text).remove(QLatin1Char('\r')).toStdString());
    }
    const nlohmann::json result = call(nullptr, fill, arguments);
    std::vector<QString> values;
    for (const auto& [id, text] : fields) {
        const size_t at = values.size() * 3;
        if (!result.is_array() || result.size() < at + 3 || !result[at].is_string())
            missing_element(By::id, id);
        const nlohmann::json& read_back = result[at + 2];
        if (result[at + 1].is_boolean() && result[at + 1].get<bool>()) {
            values.push_back(read_back.is_string() ? QString::fromStdString(read_back.get<std::string>()) : QString());
            continue;
        }
        // a field that took no inserted text is typed into again, key by key
        const Element field { QString::fromStdString(result[at].get<std::string>()) };
        replace_text(field, text);
        values.push_back(value(field));
    }
    return values;
}

void BidiBrowser::select_values(const std::vector<std::pair<QString, QString>>& fields)
{
    select_values_at_once(fields);
}

void BidiBrowser::press_keys(const QString& text)
{
    nlohmann::json keys = nlohmann::json::array();
    const std::u32string characters = text.toStdU32String();
    for (const char32_t c : characters) {
        if (c == U'\r')
            continue;
        const std::string key = c == U'\n' ? std::string("\xEE\x80\x87") : QString::fromUcs4(&c, 1).toStdString();
        keys.push_back({ { "type", "keyDown" }, { "value", key } });
        keys.push_back({ { "type", "keyUp" }, { "value", key } });
    }
    command("input.performActions",
        { { "context", m_context },
            { "actions", { { { "type", "key" }, { "id", "keyboard" }, { "actions", keys } } } } });
}

void BidiBrowser::set_file(const Element& element, const QString& path)
{
    command("input.setFiles",
        { { "context", m_context }, { "element", { { "sharedId", element.reference.toStdString() } } },
            { "files", nlohmann::json::array({ QDir::toNativeSeparators(path).toStdString() }) } });
}

void BidiBrowser::click_at(double x, double y)
{
    const nlohmann::json steps
        = nlohmann::json::array({ { { "type", "pointerMove" }, { "x", int(x) }, { "y", int(y) } },
            { { "type", "pointerDown" }, { "button", 0 } }, { { "type", "pointerUp" }, { "button", 0 } } });
    command("input.performActions",
        { { "context", m_context },
            { "actions",
                { { { "type", "pointer" }, { "id", "mouse" }, { "parameters", { { "pointerType", "mouse" } } },
                    { "actions", steps } } } } });
}

QStringList BidiBrowser::window_handles()
{
    QStringList handles;
    const nlohmann::json tree = m_remote->call("browsingContext.getTree", { { "maxDepth", 0 } });
    for (const nlohmann::json& context : tree.value("contexts", nlohmann::json::array()))
        handles.append(QString::fromStdString(context.value("context", std::string())));
    return handles;
}

void BidiBrowser::close_window()
{
    // Firefox keeps its very last tab open when told to close it; a user closing it ends Firefox
    if (window_handles().size() == 1) {
        m_remote->call("browser.close", nlohmann::json::object());
        m_tab_gone = true;
        return;
    }
    command("browsingContext.close", { { "context", m_context } });
}

} // namespace tarvo::handoff
