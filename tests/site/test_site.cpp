#include "test_site.h"

#include "site_pages.h"
#include "test_ca.h"

#include "core/build_config.h"

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/socket.h>

#include <chrono>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>

namespace tarvo::test {

namespace {

const char* const SESSION_COOKIE = "SESStarvo";
const char* const TICKER = "/sites/default/files/webform/ticker/";

// Only SO_REUSEADDR: httplib's default SO_REUSEPORT would let two sites share one address.
void exclusive_socket(int socket)
{
    int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
}

std::string session_of(const httplib::Request& req)
{
    const std::string cookies = req.get_header_value("Cookie");
    const std::string key = std::string(SESSION_COOKIE) + "=";
    std::size_t at = 0;
    while ((at = cookies.find(key, at)) != std::string::npos) {
        if (at == 0 || cookies[at - 1] == ' ' || cookies[at - 1] == ';') {
            const std::size_t start = at + key.size();
            return cookies.substr(start, cookies.find(';', start) - start);
        }
        at += key.size();
    }
    return {};
}

// A file name as the content system stores it: letters, digits, "-", "_" and ".".
std::string clean_name(const std::string& name)
{
    std::string out;
    for (const char c : name)
        out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.') ? c : '_';
    return out.empty() ? std::string("bild.png") : out;
}

} // namespace

QString SiteSubmission::field(const QString& key) const
{
    QString name = QStringLiteral("submitted[") + key + QLatin1Char(']');
    if (key.startsWith(QStringLiteral("datum-")))
        name = QStringLiteral("submitted[datum][") + key.mid(6) + QLatin1Char(']');
    const auto found = fields.find(name);
    return found == fields.end() ? QString() : found->second;
}

class TestSite::State {
public:
    explicit State(SiteOptions site_options)
        : options(std::move(site_options))
        , ca(folder.filePath(QStringLiteral("ca")))
        , https(QFile::encodeName(ca.cert_file).constData(), QFile::encodeName(ca.key_file).constData())
    {
        if (!folder.isValid() || !https.is_valid())
            throw std::runtime_error("test site: cannot set up the certificate");
        files = folder.filePath(QStringLiteral("files"));
        QDir().mkpath(files + QStringLiteral("/webform/ticker"));
        QDir().mkpath(files + QStringLiteral("/tool"));
        setup(https, true);
        setup(http, false);
        bind();
        https_thread = std::thread([this] { https.listen_after_bind(); });
        if (http_bound)
            http_thread = std::thread([this] { http.listen_after_bind(); });
        // a stop() before the accept loop runs would be lost and the loop never end
        while (!https.is_running() || (http_bound && !http.is_running()))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~State()
    {
        https.stop();
        http.stop();
        if (https_thread.joinable())
            https_thread.join();
        if (http_thread.joinable())
            http_thread.join();
    }

    void bind()
    {
        std::random_device seed;
        std::mt19937 random(seed());
        std::uniform_int_distribution<int> byte(1, 254);
        for (int attempt = 0; attempt < 200; ++attempt) {
            const std::string candidate = "127." + std::to_string(byte(random)) + "." + std::to_string(byte(random))
                + "." + std::to_string(byte(random));
            if (!https.bind_to_port(candidate, 443))
                continue;
            address = QString::fromStdString(candidate);
            http_bound = http.bind_to_port(candidate, 80);
            return;
        }
        throw std::runtime_error("test site: cannot listen on port 443 of a loopback address "
                                 "(needs root or CAP_NET_BIND_SERVICE)");
    }

    void setup(httplib::Server& server, bool secure)
    {
        server.set_socket_options(exclusive_socket);
        server.set_keep_alive_timeout(2);
        server.set_mount_point("/sites/default/files", QFile::encodeName(files).toStdString());
        server.Get("/", [this, secure](const httplib::Request& req, httplib::Response& res) { get(req, res, secure); });
        server.Post(
            "/", [this, secure](const httplib::Request& req, httplib::Response& res) { post(req, res, secure); });
    }

    bool logged_in(const httplib::Request& req)
    {
        const std::string token = session_of(req);
        return !token.empty() && sessions.count(token);
    }

    static void html(httplib::Response& res, const std::string& body, int status = 200)
    {
        res.status = status;
        res.set_content(body, "text/html; charset=utf-8");
    }

    void get(const httplib::Request& req, httplib::Response& res, bool secure)
    {
        const std::lock_guard lock(mutex);
        const std::string q = req.get_param_value("q");
        requests.push_back({ std::chrono::steady_clock::now(), QStringLiteral("GET"), QString::fromStdString(q) });
        if (const auto page = extra_pages.find(q); page != extra_pages.end())
            return html(res, page->second);
        if (q == "user/login") {
            if (secure && options.login_redirect == SiteOptions::LoginRedirect::plain_http)
                return res.set_redirect(std::string("http://") + SITE_HOST + "/?q=user/login", 302);
            if (secure && options.login_redirect == SiteOptions::LoginRedirect::other_host)
                return res.set_redirect("https://andere-seite.example/?q=user/login", 302);
            return html(res, pages::page("Anmelden", pages::login_form(options, {}), false));
        }
        if (q == "user/logout") {
            sessions.erase(session_of(req));
            return res.set_redirect("/", 302);
        }
        const bool member = logged_in(req);
        if (q == "user" || q.rfind("user/", 0) == 0) {
            if (!member)
                return res.set_redirect("/?q=user/login", 302);
            return html(res, pages::page("Mein Konto", "<p>Angemeldet.</p>", true));
        }
        if (q.rfind("node/", 0) == 0) {
            const std::string node = q.substr(5);
            bool session = member;
            if (options.end_session_on_form && member) {
                sessions.erase(session_of(req));
                session = false;
            }
            if (options.require_login && !session)
                return html(res, pages::page("Zugriff verweigert", "<p>Bitte zuerst anmelden.</p>", false), 403);
            const std::string form = pages::webform(node, options, {});
            if (form.empty())
                return html(res, pages::page("Seite nicht gefunden", "<p>Unbekannte Seite.</p>", session), 404);
            return html(res, pages::page("Spielbericht melden", form, session));
        }
        if (q.empty())
            return html(res, pages::page("Kegelverband TARVO", "<p>Willkommen.</p>", member));
        html(res, pages::page("Seite nicht gefunden", "<p>Unbekannte Seite.</p>", member), 404);
    }

    void post(const httplib::Request& req, httplib::Response& res, bool secure)
    {
        const std::lock_guard lock(mutex);
        const std::string q = req.get_param_value("q");
        requests.push_back({ std::chrono::steady_clock::now(), QStringLiteral("POST"), QString::fromStdString(q) });
        if (q == "user/login")
            return post_login(req, res);
        if (q == "file/ajax/infografik" && secure)
            return post_upload(req, res);
        if (q.rfind("node/", 0) == 0 && secure)
            return post_webform(q.substr(5), req, res);
        html(res, pages::page("Seite nicht gefunden", "<p>Unbekannte Seite.</p>", false), 404);
    }

    void post_login(const httplib::Request& req, httplib::Response& res)
    {
        const std::string name = req.get_param_value("name");
        logins.append(QString::fromStdString(name));
        // user names compare without regard to case, as the content system does
        if (QString::fromStdString(name).compare(options.username, Qt::CaseInsensitive) != 0
            || QString::fromStdString(req.get_param_value("pass")) != options.password) {
            return html(res,
                pages::page(
                    "Anmelden", pages::login_form(options, "Unbekannter Benutzername oder falsches Passwort."), false));
        }
        const std::string token = std::to_string(std::random_device()()) + std::to_string(++next_session);
        sessions.insert(token);
        res.set_header("Set-Cookie", std::string(SESSION_COOKIE) + "=" + token + "; Path=/; Secure; HttpOnly");
        res.set_redirect("/?q=user/7", 302);
    }

    void post_upload(const httplib::Request& req, httplib::Response& res)
    {
        nlohmann::json answer;
        if (!options.reject_upload.isEmpty()) {
            answer["error"] = options.reject_upload.toStdString();
        } else if (!req.has_file("files[submitted_infografik]")) {
            answer["error"] = "Keine Datei empfangen.";
        } else {
            const httplib::MultipartFormData file = req.get_file_value("files[submitted_infografik]");
            std::string name = clean_name(file.filename);
            const QString ticker = files + QStringLiteral("/webform/ticker/");
            for (int n = 0; QFileInfo::exists(ticker + QString::fromStdString(name)); ++n) {
                const std::string base = clean_name(file.filename);
                const std::size_t dot = base.rfind('.');
                name = base.substr(0, dot) + "_" + std::to_string(n)
                    + (dot == std::string::npos ? "" : base.substr(dot));
            }
            QFile out(ticker + QString::fromStdString(name));
            if (!out.open(QIODevice::WriteOnly) || out.write(file.content.data(), qint64(file.content.size())) < 0) {
                answer["error"] = "Die Datei konnte nicht gespeichert werden.";
            } else {
                SiteUpload upload;
                upload.fid = QString::number(++next_fid);
                upload.file_name = QString::fromStdString(name);
                upload.bytes = QByteArray(file.content.data(), qsizetype(file.content.size()));
                upload.url = QStringLiteral("https://") + QString::fromUtf8(SITE_HOST) + QString::fromUtf8(TICKER)
                    + upload.file_name;
                uploads.push_back(upload);
                answer["fid"] = upload.fid.toStdString();
                answer["url"] = upload.url.toStdString();
                answer["name"] = name;
            }
        }
        res.set_content(answer.dump(), "application/json");
    }

    void post_webform(const std::string& node, const httplib::Request& req, httplib::Response& res)
    {
        const bool member = logged_in(req);
        if (options.require_login && !member)
            return html(res, pages::page("Zugriff verweigert", "<p>Bitte zuerst anmelden.</p>", false), 403);
        SiteSubmission submission;
        submission.node = QString::fromStdString(node);
        submission.logged_in = member;
        for (const auto& [name, item] : req.files)
            if (item.filename.empty() && name.rfind("files[", 0) != 0)
                submission.fields[QString::fromStdString(name)] = QString::fromStdString(item.content);
        for (const auto& [name, value] : req.params)
            if (name != "q")
                submission.fields[QString::fromStdString(name)] = QString::fromStdString(value);
        const QString fid = submission.fields[QStringLiteral("submitted[infografik][fid]")];
        for (const SiteUpload& upload : uploads)
            if (upload.fid == fid)
                submission.image = upload.bytes;
        submission.accepted = options.reject_submission.isEmpty() && !options.silent_after_submit;
        submissions.push_back(submission);

        if (!options.reject_submission.isEmpty()) {
            std::vector<std::string> errors;
            for (const QString& error : options.reject_submission)
                errors.push_back(error.toStdString());
            return html(res, pages::page("Spielbericht melden", pages::webform(node, options, errors), member));
        }
        if (options.silent_after_submit)
            return html(res, pages::page("Spielbericht melden", "<p>Die Anfrage wird bearbeitet.</p>", member));
        html(res, pages::page("Spielbericht melden", pages::confirmation(node, options), member));
    }

    mutable std::mutex mutex;
    SiteOptions options;
    QTemporaryDir folder;
    TestCa ca;
    QString files;
    QString address;
    QString home;
    httplib::SSLServer https;
    httplib::Server http;
    bool http_bound = false;
    std::thread https_thread;
    std::thread http_thread;
    std::set<std::string> sessions;
    std::map<std::string, std::string> extra_pages;
    unsigned next_session = 0;
    unsigned next_fid = 100;
    std::vector<SiteSubmission> submissions;
    std::vector<SiteUpload> uploads;
    std::vector<SiteRequest> requests;
    QStringList logins;
};

TestSite::TestSite(SiteOptions options)
    : m_state(std::make_unique<State>(std::move(options)))
{
}

TestSite::~TestSite() = default;

void TestSite::set_options(const SiteOptions& options)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->options = options;
}

SiteOptions TestSite::options() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->options;
}

QString TestSite::address() const
{
    return m_state->address;
}
QString TestSite::ca_file() const
{
    return m_state->ca.ca_file;
}
QString TestSite::spki_hash() const
{
    return m_state->ca.spki_hash;
}
QString TestSite::files_folder() const
{
    return m_state->files;
}

QString TestSite::browser_home() const
{
    const std::lock_guard lock(m_state->mutex);
    if (m_state->home.isEmpty()) {
        const QString home = m_state->folder.filePath(QStringLiteral("home"));
        const QString db = QStringLiteral("sql:") + home + QStringLiteral("/.pki/nssdb");
        QDir().mkpath(home + QStringLiteral("/.pki/nssdb"));
        const auto certutil = [](const QStringList& args) {
            QProcess process;
            process.start(QStringLiteral("certutil"), args);
            if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
                || process.exitCode() != 0)
                throw std::runtime_error("test site: certutil failed: " + process.readAllStandardError().toStdString());
        };
        certutil({ QStringLiteral("-N"), QStringLiteral("-d"), db, QStringLiteral("--empty-password") });
        certutil({ QStringLiteral("-A"), QStringLiteral("-n"), QStringLiteral("TARVO Test CA"), QStringLiteral("-t"),
            QStringLiteral("C,,"), QStringLiteral("-i"), m_state->ca.ca_file, QStringLiteral("-d"), db });
        m_state->home = home;
    }
    return m_state->home;
}

QString TestSite::url(const QString& path)
{
    return QString::fromUtf8(SITE_URL) + path;
}

http::HttpOptions TestSite::http_options() const
{
    http::HttpOptions options;
    options.ca_bundle = ca_file();
    options.connect_to = QString::fromUtf8(SITE_HOST) + QStringLiteral(":443:") + address() + QStringLiteral(":443");
    return options;
}

QStringList TestSite::browser_arguments() const
{
    return { QStringLiteral("--host-resolver-rules=MAP * ") + address() + QStringLiteral(", EXCLUDE localhost") };
}

void TestSite::prepare_firefox_profile(const QString& profile) const
{
    // the NSS database of browser_home() already trusts the test CA; Firefox reads the profile's own
    const QString nssdb = browser_home() + QStringLiteral("/.pki/nssdb/");
    for (const QString& file : { QStringLiteral("cert9.db"), QStringLiteral("key4.db") })
        if (!QFile::copy(nssdb + file, QDir(profile).filePath(file)))
            throw std::runtime_error("test site: the certificate database could not be copied");
    QFile prefs(QDir(profile).filePath(QStringLiteral("user.js")));
    if (!prefs.open(QIODevice::Append))
        throw std::runtime_error("test site: user.js could not be written");
    prefs.write("user_pref(\"network.dns.forceResolve\", \"" + address().toUtf8()
        + "\");\n"
          "user_pref(\"network.trr.mode\", 5);\n"
          "user_pref(\"network.proxy.type\", 0);\n");
}

void TestSite::set_page(const QString& q, const QString& html)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->extra_pages[q.toStdString()] = html.toStdString();
}

std::vector<SiteSubmission> TestSite::submissions() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->submissions;
}

std::vector<SiteUpload> TestSite::uploads() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->uploads;
}

std::vector<SiteRequest> TestSite::requests() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->requests;
}

QStringList TestSite::login_attempts() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->logins;
}

void TestSite::clear_records()
{
    const std::lock_guard lock(m_state->mutex);
    m_state->submissions.clear();
    m_state->uploads.clear();
    m_state->requests.clear();
    m_state->logins.clear();
}

QStringList chromium_test_arguments(bool headless)
{
    QStringList args { QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
        QStringLiteral("--no-first-run"), QStringLiteral("--disable-background-networking"),
        QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
        QStringLiteral("--disable-dev-shm-usage") };
    if (headless)
        args.prepend(QStringLiteral("--headless=new"));
    return args;
}

QString firefox_missing()
{
    if (QStandardPaths::findExecutable(QStringLiteral("firefox-esr")).isEmpty()
        && QStandardPaths::findExecutable(QStringLiteral("firefox")).isEmpty())
        return QStringLiteral("firefox is not installed (Debian package firefox-esr)");
    if (QStandardPaths::findExecutable(QStringLiteral("certutil")).isEmpty())
        return QStringLiteral("certutil is not installed (Debian package libnss3-tools)");
    return {};
}

QString chromium_missing()
{
    if (QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty()
        && QStandardPaths::findExecutable(QStringLiteral("google-chrome")).isEmpty())
        return QStringLiteral("chromium is not installed (Debian package chromium)");
    if (QStandardPaths::findExecutable(QStringLiteral("certutil")).isEmpty())
        return QStringLiteral("certutil is not installed (Debian package libnss3-tools)");
    return {};
}

} // namespace tarvo::test
