#pragma once

#include "http/http.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

namespace tarvo::test {

// How the test website behaves; every switch can change between requests (set_options).
struct SiteOptions {
    // Webform
    QStringList reject_submission; // error boxes shown after a submission instead of the confirmation
    QString reject_upload; // error box for every picture upload; empty: uploads are stored
    bool silent_after_submit = false; // a submission gets a page with neither errors nor confirmation
    bool captcha = false; // the webform shows a reCAPTCHA frame
    bool require_login = false; // the webform is shown to logged-in sessions only
    bool end_session_on_form = false; // opening the webform ends the login session (it expired)
    QString confirmation = QStringLiteral("Vielen Dank! Der Spielbericht wurde gespeichert.");

    // Login
    QString username = QStringLiteral("mannschaftsfuehrer");
    QString password = QStringLiteral("Kegel-Passwort 9§ü");
    enum class LoginRedirect { none, plain_http, other_host };
    LoginRedirect login_redirect = LoginRedirect::none; // the login page redirects elsewhere
    enum class LoginForm { normal, posts_elsewhere, method_get };
    LoginForm login_form = LoginForm::normal; // where and how the login form posts
    bool login_captcha = false; // the login page asks for a CAPTCHA
};

// One picture that the upload field received.
struct SiteUpload {
    QString fid;
    QString file_name;
    QByteArray bytes;
    QString url; // the address the page links to
};

// One page request: when it arrived, its method and its "q" parameter.
struct SiteRequest {
    std::chrono::steady_clock::time_point time;
    QString method;
    QString q;
};

// One webform submission as the site received it.
struct SiteSubmission {
    QString node; // the node id of the form page it was posted to
    std::map<QString, QString> fields; // posted names ("submitted[heim]", …) and values
    bool logged_in = false; // posted by a logged-in session
    bool accepted = false; // answered with the confirmation
    QByteArray image; // bytes of the uploaded picture whose file id was posted, if any

    // The value posted for a webform key: "heim" reads "submitted[heim]", "datum-day" reads
    // "submitted[datum][day]"; empty when absent.
    QString field(const QString& key) const;
};

// The association website for tests: a real HTTPS server with a certificate from a test CA made at
// start, answering as SITE_HOST on port 443 of a loopback address of its own (127.x.y.z), so that
// tests running in parallel each have their own site and no address ever carries a port. Port 80 of
// the same address serves plain HTTP (pictures and a login page).
//
// Offers: the webform of every form at "/?q=node/N" (league list, text and selection fields, the
// picture upload with its page script, submit button, error boxes, confirmation), the login page
// "/?q=user/login" with a session cookie, logged-in pages and "/?q=user/logout", and every file below
// files_folder() at "/sites/default/files/" (uploaded pictures land in "webform/ticker/"; publish
// update files in "tool/"). Everything is recorded: submissions() and uploads().
//
// Clients reach it by steering, never by weaker checks: curl through http_options() (the CA file
// and CONNECT_TO), Chromium through browser_arguments() (host mapping) started with HOME set to
// browser_home() (the test CA added to its certificate database).
class TestSite {
public:
    // Makes the CA and certificate in a temporary folder and starts listening; std::runtime_error
    // when no loopback address can be bound (binding port 443 needs root or CAP_NET_BIND_SERVICE).
    explicit TestSite(SiteOptions options = {});
    ~TestSite();
    TestSite(const TestSite&) = delete;
    TestSite& operator=(const TestSite&) = delete;

    void set_options(const SiteOptions& options);
    SiteOptions options() const;

    QString address() const; // the loopback address it listens on, e.g. "127.41.7.203"
    static int port() { return 443; }
    QString ca_file() const; // PEM of the test CA
    // Base64 SHA-256 of the server key, the form of Chromium's --ignore-certificate-errors-spki-list;
    // Debian's Chromium 156 ignores that switch, so browsers get their trust from browser_home().
    QString spki_hash() const;
    // A HOME folder whose NSS database (.pki/nssdb) trusts the test CA: Chromium on Linux takes the
    // trust anchors a user added from there. Set HOME to it for the process that starts the driver.
    QString browser_home() const;
    QString files_folder() const; // served at "/sites/default/files/"
    // SITE_URL + path, e.g. url("/?q=node/150").
    static QString url(const QString& path);

    // Trust in the test CA and CONNECT_TO from SITE_HOST:443 to this address; checks stay on.
    http::HttpOptions http_options() const;
    // Chromium arguments that route every host name to this site's address.
    QStringList browser_arguments() const;
    // Prepares a fresh Firefox profile for this site: its certificate database trusts the test CA
    // and every host name resolves to this site's address.
    void prepare_firefox_profile(const QString& profile) const;

    // Serves `html` as it stands at "/?q=" + q (pages a test makes up, e.g. for the login check).
    void set_page(const QString& q, const QString& html);

    std::vector<SiteSubmission> submissions() const;
    std::vector<SiteUpload> uploads() const;
    // Every request for a page (not for files), in order of arrival.
    std::vector<SiteRequest> requests() const;
    // User names of the login attempts so far, successful or not.
    QStringList login_attempts() const;
    void clear_records();

    class State;

private:
    std::unique_ptr<State> m_state;
};

// Arguments every test start of Chromium takes: no sandbox (tests run as root), no GPU, no first-run
// or background traffic; with headless "--headless=new" in front.
QStringList chromium_test_arguments(bool headless = true);

// Why browser tests cannot run here, or empty when chromium and certutil are installed.
QString chromium_missing();
// The same for Firefox (firefox-esr).
QString firefox_missing();

} // namespace tarvo::test
