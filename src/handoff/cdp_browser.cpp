#include "handoff/cdp_browser.h"

#include "handoff/pipe_transport.h"
#include "store/settings.h"

#include <QDir>
#include <QFile>

#include <map>
#include <thread>

namespace tarvo::handoff {

namespace {

// How long a starting browser may take to answer its first command.
constexpr std::chrono::seconds CDP_START_TIME { 30 };

// The DevTools errors of an object or a script context that went with the page it belonged to.
bool replaced_page(const RemoteError& e)
{
    static const char* const texts[] = { "Cannot find context with specified id", "Execution context was destroyed",
        "Could not find object with given id", "Inspected target navigated or closed", "No node with given id found",
        "Node with given id does not belong to the document", "Cannot find default execution context" };
    for (const char* text : texts)
        if (e.detail().find(text) != std::string::npos)
            return true;
    return false;
}

bool closed_session(const RemoteError& e)
{
    return e.detail().find("Session with given id not found") != std::string::npos
        || e.detail().find("No target with given id found") != std::string::npos;
}

} // namespace

CdpBrowser::CdpBrowser(
    const QString& name, const QStringList& arguments, const std::function<void(const QString&)>& prepare_profile)
    : LaunchedBrowser(name, "Browser.close", std::chrono::seconds(2))
{
    if (prepare_profile)
        prepare_profile(m_profile_path);

    // a short session on a fresh profile: no first-run pages, no background downloads or sync, no
    // question for the desktop's keyring (the profile stores nothing worth protecting)
    std::vector<std::string> args { "--remote-debugging-pipe",
        "--user-data-dir=" + QDir::toNativeSeparators(m_profile_path).toStdString(), "--no-first-run",
        "--no-default-browser-check", "--disable-background-networking", "--disable-component-update", "--disable-sync",
        "--disable-default-apps", "--password-store=basic" };
    if (store::browser_named(name) == store::BrowserKind::Edge)
        args.emplace_back("--edge-skip-compat-layer-relaunch"); // a relaunched Edge would lose the pipe
    const platform::ControlPipe pipe { "--remote-debugging-io-pipes=" };
    start_program(std::move(args), arguments, &pipe);
    m_remote = std::make_unique<RemoteSession>(
        name, RemoteSession::Dialect::devtools, std::make_unique<PipeTransport>(m_process));
    m_remote->on_event = [this](const std::string& method, const nlohmann::json& params, const std::string& session) {
        on_event(method, params, session);
    };
    try {
        m_remote->call("Target.setDiscoverTargets", { { "discover", true } }, {}, CDP_START_TIME);
    } catch (const BrowserGone&) {
        quit();
        throw OperationError(
            name + QStringLiteral(" hat sich gleich nach dem Start beendet. ") + remote_control_refused(name));
    } catch (const OperationError&) {
        quit();
        throw OperationError(remote_control_refused(name));
    }
    try {
        attach_to_page();
    } catch (...) {
        quit();
        throw;
    }
}

CdpBrowser::~CdpBrowser()
{
    quit();
}

void CdpBrowser::on_event(const std::string& method, const nlohmann::json& params, const std::string& session)
{
    if (method == "Page.lifecycleEvent" && session == m_session) {
        if (params.value("name", std::string()) == "load" && params.value("frameId", std::string()) == m_frame)
            m_loaded.insert(params.value("loaderId", std::string()));
    } else if (method == "Target.detachedFromTarget") {
        if (params.value("sessionId", std::string()) == m_session)
            m_page_gone = true;
    } else if (method == "Target.targetDestroyed" || method == "Target.targetCrashed") {
        if (params.value("targetId", std::string()) == m_target)
            m_page_gone = true;
    }
}

void CdpBrowser::attach_to_page()
{
    // the first tab, once the browser has made it
    const Clock::time_point until = Clock::now() + CDP_START_TIME;
    while (m_target.empty()) {
        const nlohmann::json targets = m_remote->call("Target.getTargets", nlohmann::json::object());
        for (const nlohmann::json& target : targets.value("targetInfos", nlohmann::json::array()))
            if (target.value("type", std::string()) == "page") {
                m_target = target.value("targetId", std::string());
                break;
            }
        if (m_target.empty()) {
            if (Clock::now() >= until)
                throw OperationError(remote_control_refused(name()));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    m_session = m_remote->call("Target.attachToTarget", { { "targetId", m_target }, { "flatten", true } })
                    .value("sessionId", std::string());
    m_frame = m_target; // a tab's main frame carries its target's id
    page("Page.enable", nlohmann::json::object());
    page("Page.setLifecycleEventsEnabled", { { "enabled", true } });
    const nlohmann::json tree = page("Page.getFrameTree", nlohmann::json::object());
    m_frame = tree["frameTree"]["frame"].value("id", m_target);
}

nlohmann::json CdpBrowser::page(const std::string& method, const nlohmann::json& params)
{
    const QString closed = name() + QStringLiteral(": Das Browserfenster wurde geschlossen.");
    if (m_page_gone)
        throw OperationError(closed);
    try {
        // a tab that closes while a command waits on it never answers
        return m_remote->call(
            method, params, m_session, std::chrono::seconds(60), [this] { return m_page_gone.load(); });
    } catch (const CallAbandoned&) {
        throw OperationError(closed);
    } catch (const RemoteError& e) {
        if (replaced_page(e))
            throw StaleElement(name() + QStringLiteral(": Ein Element der Seite wurde inzwischen ersetzt."));
        if (closed_session(e) || m_page_gone)
            throw OperationError(closed);
        throw;
    }
}

void CdpBrowser::open(const QString& address)
{
    const nlohmann::json result = page("Page.navigate", { { "url", address.toStdString() } });
    const std::string error = result.value("errorText", std::string());
    // a certificate the browser refuses shows its warning page at the address it came to, as a
    // user would see it; the checks of the page's address then stop there
    const bool warning_page = error.rfind("net::ERR_CERT_", 0) == 0 || error.rfind("net::ERR_SSL_", 0) == 0;
    if (!error.empty() && !warning_page)
        throw OperationError(name() + QStringLiteral(": Die Seite „") + address
            + QStringLiteral("“ konnte nicht geöffnet werden (") + QString::fromStdString(error)
            + QStringLiteral(")."));
    const std::string loader = result.value("loaderId", std::string());
    if (loader.empty())
        return; // a jump within the page
    const bool loaded = m_remote->wait_for([&] { return m_loaded.count(loader) > 0 || m_page_gone; },
        Clock::now() + (warning_page ? std::chrono::milliseconds(5000) : m_load_timeout));
    if (!loaded && !warning_page)
        throw OperationError(name() + QStringLiteral(": Die Seite wurde nicht rechtzeitig geladen."));
    if (m_page_gone)
        throw OperationError(name() + QStringLiteral(": Das Browserfenster wurde geschlossen."));
}

QString CdpBrowser::current_url()
{
    if (m_page_gone)
        throw OperationError(name() + QStringLiteral(": Das Browserfenster wurde geschlossen."));
    const nlohmann::json info = m_remote->call("Target.getTargetInfo", { { "targetId", m_target } });
    return QString::fromStdString(info["targetInfo"].value("url", std::string()));
}

// Runs a script function in the page, with `self` as `this`; the protocol's whole answer.
nlohmann::json CdpBrowser::run_script(
    const Element* self, const std::string& function, const nlohmann::json& arguments, bool by_value)
{
    if (!self)
        return page("Runtime.evaluate",
            { { "expression", "(" + function + ").apply(null, " + arguments.dump() + ")" },
                { "returnByValue", by_value } });
    nlohmann::json args = nlohmann::json::array();
    for (const nlohmann::json& argument : arguments)
        args.push_back({ { "value", argument } });
    return page("Runtime.callFunctionOn",
        { { "functionDeclaration", function }, { "objectId", self->reference.toStdString() }, { "arguments", args },
            { "returnByValue", by_value } });
}

nlohmann::json CdpBrowser::call(const Element* self, const std::string& function, const nlohmann::json& arguments)
{
    const nlohmann::json result = run_script(self, function, arguments, true);
    if (result.contains("exceptionDetails")) {
        const nlohmann::json& details = result.at("exceptionDetails");
        const std::string text = details.contains("exception")
            ? details["exception"].value("description", details.value("text", std::string()))
            : details.value("text", std::string());
        throw OperationError(name() + QStringLiteral(": Ein Skript auf der Seite ist fehlgeschlagen: ")
            + QString::fromStdString(text).section(QLatin1Char('\n'), 0, 0));
    }
    return result.value("result", nlohmann::json::object()).value("value", nlohmann::json());
}

// The result of a script as a remote object (not as a value).
nlohmann::json CdpBrowser::remote_result(
    const Element* self, const std::string& function, const nlohmann::json& arguments)
{
    const nlohmann::json result = run_script(self, function, arguments, false);
    if (result.contains("exceptionDetails"))
        throw OperationError(name() + QStringLiteral(": Die Suche nach einem Element der Seite ist fehlgeschlagen."));
    return result.value("result", nlohmann::json::object());
}

std::optional<Element> CdpBrowser::call_for_element(
    const Element* self, const std::string& function, const nlohmann::json& arguments)
{
    const nlohmann::json result = remote_result(self, function, arguments);
    const std::string object = result.value("objectId", std::string());
    if (object.empty() || result.value("subtype", std::string()) != "node")
        return std::nullopt;
    return Element { QString::fromStdString(object) };
}

std::vector<Element> CdpBrowser::call_for_elements(
    const Element* self, const std::string& function, const nlohmann::json& arguments)
{
    const std::string array = remote_result(self, function, arguments).value("objectId", std::string());
    if (array.empty())
        return {};
    const nlohmann::json properties
        = page("Runtime.getProperties", { { "objectId", array }, { "ownProperties", true } });
    // the list itself is not needed any more; nobody waits for that answer
    m_remote->send_only("Runtime.releaseObject", { { "objectId", array } }, m_session);
    std::map<int, Element> by_index;
    for (const nlohmann::json& property : properties.value("result", nlohmann::json::array())) {
        const std::string key = property.value("name", std::string());
        if (key.empty() || key.find_first_not_of("0123456789") != std::string::npos || !property.contains("value"))
            continue;
        const std::string object = property["value"].value("objectId", std::string());
        if (!object.empty())
            by_index[std::stoi(key)] = Element { QString::fromStdString(object) };
    }
    std::vector<Element> elements;
    for (auto& [index, element] : by_index)
        elements.push_back(std::move(element));
    return elements;
}

void CdpBrowser::insert_text(const Element&, const QString& text)
{
    // keeps a field's maxlength and fires the page's input events, as typing does
    page("Input.insertText", { { "text", text.toStdString() } });
}

void CdpBrowser::set_file(const Element& element, const QString& path)
{
    page("DOM.setFileInputFiles",
        { { "files", nlohmann::json::array({ QDir::toNativeSeparators(path).toStdString() }) },
            { "objectId", element.reference.toStdString() } });
}

void CdpBrowser::click_at(double x, double y)
{
    page("Input.dispatchMouseEvent", { { "type", "mouseMoved" }, { "x", x }, { "y", y } });
    page("Input.dispatchMouseEvent",
        { { "type", "mousePressed" }, { "x", x }, { "y", y }, { "button", "left" }, { "buttons", 1 },
            { "clickCount", 1 } });
    page("Input.dispatchMouseEvent",
        { { "type", "mouseReleased" }, { "x", x }, { "y", y }, { "button", "left" }, { "buttons", 0 },
            { "clickCount", 1 } });
}

QStringList CdpBrowser::window_handles()
{
    QStringList handles;
    const nlohmann::json targets = m_remote->call("Target.getTargets", nlohmann::json::object());
    for (const nlohmann::json& target : targets.value("targetInfos", nlohmann::json::array()))
        if (target.value("type", std::string()) == "page")
            handles.append(QString::fromStdString(target.value("targetId", std::string())));
    return handles;
}

void CdpBrowser::close_window()
{
    m_remote->call("Target.closeTarget", { { "targetId", m_target } });
}

} // namespace tarvo::handoff
