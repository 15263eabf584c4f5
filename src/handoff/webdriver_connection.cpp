#include "handoff/webdriver_connection.h"

#include "platform/browser_version.h"
#include "platform/system_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

#include <curl/curl.h>

#include <chrono>
#include <thread>

namespace tarvo::handoff {

namespace {

const BrowserKind KINDS[] = {
    { QStringLiteral("Edge"), QStringLiteral("msedgedriver"), "MicrosoftEdge", "ms:edgeOptions" },
    { QStringLiteral("Chrome"), QStringLiteral("chromedriver"), "chrome", "goog:chromeOptions" },
    { QStringLiteral("Firefox"), QStringLiteral("geckodriver"), "firefox", "moz:firefoxOptions" },
};

size_t collect(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

QString first_line(const std::string& text)
{
    const QString line = QString::fromStdString(text).section(QLatin1Char('\n'), 0, 0).trimmed();
    return line.size() > 300 ? line.left(300) + QStringLiteral(" …") : line;
}

// Why the driver could not be reached, in German; curl's own English text never reaches the user.
QString unreachable_reason(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("keine Verbindung");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Zeitüberschreitung");
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("Verbindung abgebrochen");
    case CURLE_OUT_OF_MEMORY:
        return QStringLiteral("zu wenig Arbeitsspeicher");
    default:
        return QStringLiteral("Fehler %1").arg(int(code));
    }
}

QString driver_file_name(const BrowserKind& kind)
{
    return kind.driver + (QSysInfo::kernelType() == QStringLiteral("winnt") ? QStringLiteral(".exe") : QString());
}

[[noreturn]] void driver_missing(const BrowserKind& kind, const QString& data_folder)
{
    const QString folder = QDir::toNativeSeparators(QDir(data_folder).filePath(QStringLiteral("drivers")));
    const QString version = QString::fromStdString(platform::installed_browser_version(kind.name.toStdString()));
    QString message = kind.name + QStringLiteral("-Treiber wurde nicht gefunden. ");
    if (version.isEmpty())
        message += kind.name + QStringLiteral(" scheint nicht installiert zu sein; bitte ") + kind.name
            + QStringLiteral(" installieren oder in den Einstellungen einen anderen Browser wählen. Ist ") + kind.name
            + QStringLiteral(" installiert, den passenden Treiber „") + driver_file_name(kind)
            + QStringLiteral("“ in den Ordner „") + folder + QStringLiteral("“ legen.");
    else
        message += QStringLiteral("Installierte ") + kind.name + QStringLiteral("-Version: ") + version
            + QStringLiteral(". Bitte den Treiber „") + driver_file_name(kind)
            + QStringLiteral("“ derselben Version in den Ordner „") + folder + QStringLiteral("“ legen.");
    throw OperationError(message);
}

} // namespace

const BrowserKind& browser_kind(const QString& browser)
{
    for (const BrowserKind& kind : KINDS)
        if (kind.name == browser)
            return kind;
    throw InputError(QStringLiteral("Unbekannter Browser „") + browser
        + QStringLiteral("“. Bitte in den Einstellungen Edge, Chrome oder Firefox wählen."));
}

QString headless_argument(const QString& browser)
{
    return browser_kind(browser).name == QStringLiteral("Firefox") ? QStringLiteral("-headless")
                                                                   : QStringLiteral("--headless=new");
}

QStringList driver_candidates(const QString& browser, const QString& data_folder)
{
    const BrowserKind& kind = browser_kind(browser);
    QStringList folders;
    if (QCoreApplication::instance())
        folders.append(QCoreApplication::applicationDirPath());
    folders.append(QDir(data_folder).filePath(QStringLiteral("drivers")));
    QStringList found;
    for (const QString& folder : folders)
        if (const QString path = QStandardPaths::findExecutable(kind.driver, { folder }); !path.isEmpty())
            found.append(path);
    if (const QString path = QStandardPaths::findExecutable(kind.driver); !path.isEmpty())
        found.append(path);
    return found;
}

WebDriver::Connection::Connection(const BrowserKind& kind, const QStringList& arguments, const QString& data_folder)
    : m_kind(kind)
    , m_profile(QDir(QDir::tempPath()).filePath(QStringLiteral("tarvo-browser-XXXXXX")))
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    const QStringList candidates = driver_candidates(kind.name, data_folder);
    if (candidates.isEmpty())
        driver_missing(kind, data_folder);
    if (!m_profile.isValid())
        throw OperationError(kind.name + QStringLiteral(": Das temporäre Browserprofil konnte nicht angelegt werden."));
    m_profile_path = m_profile.path();

    const QString not_started = kind.name + QStringLiteral("-Treiber konnte nicht gestartet werden");
    try {
        const int port = platform::free_loopback_port();
        std::vector<std::string> driver_args;
        if (kind.name == QStringLiteral("Firefox"))
            driver_args = { "--host", "127.0.0.1", "--port", std::to_string(port) };
        else
            driver_args = { "--port=" + std::to_string(port) };
        m_driver = std::make_unique<platform::ProcessTree>(
            std::filesystem::path(QFile::encodeName(candidates.first()).toStdString()), driver_args);
        m_base = "http://127.0.0.1:" + std::to_string(port);
    } catch (const platform::SystemError& e) {
        throw OperationError(not_started + QStringLiteral(": ") + QString::fromStdString(e.text()));
    }
    m_curl = curl_easy_init();
    if (!m_curl)
        throw OperationError(not_started + QLatin1Char('.'));

    // the driver answers its status once it listens
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        try {
            const nlohmann::json status = request("GET", "/status", nullptr, 2);
            if (status.value("ready", true))
                break;
        } catch (const OperationError&) {
        }
        if (!m_driver->running())
            throw OperationError(not_started + QStringLiteral(" (vorzeitig beendet)."));
        if (std::chrono::steady_clock::now() >= until)
            throw OperationError(not_started + QStringLiteral(" (keine Antwort)."));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    start_session(arguments);
}

WebDriver::Connection::~Connection()
{
    quit();
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
}

void WebDriver::Connection::start_session(const QStringList& arguments)
{
    nlohmann::json args = nlohmann::json::array();
    for (const QString& arg : arguments)
        args.push_back(arg.toStdString());
    const std::string profile = QDir::toNativeSeparators(m_profile.path()).toStdString();
    if (m_kind.name == QStringLiteral("Firefox")) {
        args.push_back("-profile");
        args.push_back(profile);
    } else {
        args.push_back("--user-data-dir=" + profile);
    }
    nlohmann::json capabilities = { { "browserName", m_kind.w3c_name }, { "pageLoadStrategy", "normal" },
        { m_kind.options, { { "args", args } } } };
    try {
        const nlohmann::json value
            = request("POST", "/session", { { "capabilities", { { "alwaysMatch", capabilities } } } }, 90);
        m_session = value.at("sessionId").get<std::string>();
    } catch (const DriverError& e) {
        throw OperationError(m_kind.name + QStringLiteral(" konnte nicht gestartet werden. Ist ") + m_kind.name
            + QStringLiteral(" installiert und passt der Treiber zur installierten Version? Meldung des Treibers: ")
            + e.message());
    } catch (const nlohmann::json::exception&) {
        throw OperationError(
            m_kind.name + QStringLiteral(" konnte nicht gestartet werden (unerwartete Antwort des Treibers)."));
    }
}

nlohmann::json WebDriver::Connection::command(const char* method, const std::string& path, const nlohmann::json& body)
{
    if (m_session.empty())
        throw OperationError(m_kind.name + QStringLiteral(": Die Browsersitzung ist bereits beendet."));
    return request(method, "/session/" + m_session + path, body, 120);
}

nlohmann::json WebDriver::Connection::request(
    const char* method, const std::string& path, const nlohmann::json& body, long timeout_s)
{
    const std::lock_guard lock(m_mutex);
    CURL* h = static_cast<CURL*>(m_curl);
    curl_easy_reset(h);
    const std::string url = m_base + path;
    const std::string payload = body.is_null() ? std::string() : body.dump();
    std::string answer;
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json; charset=utf-8");
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, method);
    if (std::string(method) == "POST") {
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, payload.empty() ? "{}" : payload.c_str());
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    }
    curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(h, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, timeout_s);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &answer);
    const CURLcode code = curl_easy_perform(h);
    curl_slist_free_all(headers);
    if (code != CURLE_OK)
        throw DriverError(m_kind.name + QStringLiteral("-Treiber antwortet nicht (") + unreachable_reason(code)
                + QStringLiteral("). Wurde der Browser geschlossen?"),
            QStringLiteral("driver unreachable"));

    nlohmann::json reply = nlohmann::json::parse(answer, nullptr, false);
    if (reply.is_discarded() || !reply.is_object() || !reply.contains("value"))
        throw DriverError(m_kind.name + QStringLiteral("-Treiber gibt eine unverständliche Antwort."),
            QStringLiteral("invalid reply"));
    nlohmann::json& value = reply["value"];
    if (value.is_object() && value.contains("error") && value["error"].is_string()) {
        const QString error = QString::fromStdString(value["error"].get<std::string>());
        const QString detail = first_line(value.value("message", std::string()));
        if (error == QStringLiteral("timeout"))
            throw DriverError(m_kind.name + QStringLiteral(": Die Seite wurde nicht rechtzeitig geladen."), error);
        if (error == QStringLiteral("stale element reference"))
            throw StaleElement(m_kind.name + QStringLiteral(": Ein Element der Seite wurde inzwischen ersetzt."));
        if (error == QStringLiteral("no such window") || error == QStringLiteral("invalid session id"))
            throw DriverError(m_kind.name + QStringLiteral(": Das Browserfenster ist geschlossen."), error);
        throw DriverError(m_kind.name + QStringLiteral(" meldet einen Fehler: ") + detail, error);
    }
    return value;
}

void WebDriver::Connection::quit()
{
    if (!m_session.empty()) {
        try {
            request("DELETE", "/session/" + m_session, nullptr, 20);
        } catch (const Error&) {
        }
        m_session.clear();
    }
    if (m_driver) {
        m_driver->end();
        m_driver.reset();
    }
    m_profile.remove();
}

} // namespace tarvo::handoff
