/*
 * Logs a browser session in through the website's form and confirms the login from what the page
 * shows. login() checks the address and the form before it types anything, then polls login_done()
 * until the page shows a logged-in user or an error. logged_in() is the shared test, used by that
 * polling and by require_session(), which turns a negative or failed check into a LoginError.
 * test_login() runs the whole path in its own headless browser and then loads a form page to see
 * whether the session holds there.
 */
#include "handoff/site_login.h"

#include "core/build_config.h"
#include "reports/match_record.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace tarvo::handoff {

namespace {

const QString LOGIN_SITE = QString::fromUtf8(SITE_HOST);

QString session_lost()
{
    return QStringLiteral("Die Anmeldung auf ") + LOGIN_SITE
        + QStringLiteral(" ist nicht mehr bestätigt. Die Übertragung wurde abgebrochen; es wird nicht als Gast "
                         "weitergesendet.");
}

bool is_logout(const QUrl& url)
{
    // Both address forms count: the path "/user/logout", also with slashes at its end, and the
    // query "q=user/logout", also with the slash written as %2F. A repeated q does not count,
    // since it would be unclear which value applies.
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path == QStringLiteral("/user/logout"))
        return true;
    const QStringList q = QUrlQuery(url).allQueryItemValues(QStringLiteral("q"), QUrl::FullyDecoded);
    return q.size() == 1 && q.front() == QStringLiteral("user/logout");
}

// Gives true or nothing, never false: nothing means that the page is still undecided and the wait
// goes on, while a clear refusal throws. The address is checked first, so that a foreign page's
// content is not taken for an answer.
std::optional<bool> login_done(Browser& driver)
{
    const QString page = driver.current_url();
    // while the answer to the form loads, Firefox shows the empty page for a moment and Chrome may
    // name no address at all
    if (page.isEmpty() || page == QStringLiteral("about:blank"))
        return std::nullopt;
    if (!trusted(page))
        throw LoginError(QStringLiteral("Unerwartete Weiterleitung nach der Anmeldung."));
    if (!driver.find_all(By::css, QStringLiteral(".messages.error")).empty())
        throw LoginError(QStringLiteral(
            "Anmeldung abgelehnt. Bitte Benutzername, Passwort und Kontostatus prüfen. Es wurde nichts übermittelt."));
    if (logged_in(driver))
        return true;
    return std::nullopt;
}

// The order matters: page address, form target and method, and the captcha check all come before
// the first typed character, so that the password is not entered into a form that fails them.
void login_steps(Browser& driver, const QString& username, const QString& password)
{
    driver.open(login_url());
    const QString page = driver.current_url();
    if (!trusted(page))
        throw LoginError(
            QStringLiteral("Die Loginseite wurde auf eine unerwartete Adresse umgeleitet. Anmeldung abgebrochen."));
    const Element form = driver.wait_until<Element>(
        20,
        [&]() -> std::optional<Element> {
            const std::vector<Element> found = driver.find_all(By::id, QStringLiteral("user-login"));
            if (found.empty())
                return std::nullopt;
            return found.front();
        },
        QStringLiteral("Das Loginformular ist nicht erschienen."));

    const QString action = driver.attribute(form, QStringLiteral("action"));
    // A relative action is resolved against the page, so "/?q=user/login" stays on its host; an
    // empty one means the page's own address, as in HTML.
    const QUrl target = action.isEmpty() ? QUrl(page) : QUrl(page).resolved(QUrl(action));
    if (!trusted(target.toString())
        || driver.attribute(form, QStringLiteral("method")).toLower() != QStringLiteral("post"))
        throw LoginError(
            QStringLiteral("Das Loginformular verwendet keine erwartete HTTPS-Adresse. Anmeldung abgebrochen."));
    // Only a displayed captcha stops the login; a hidden one may be in the page without asking
    // anything of the user.
    for (const Element& captcha : driver.find_all(By::css, QStringLiteral("iframe[src*=\"recaptcha\"], .captcha")))
        if (driver.displayed(captcha))
            throw LoginError(QStringLiteral("Die Loginseite verlangt eine zusätzliche Sicherheitsprüfung. Die "
                                            "automatische Anmeldung ist derzeit nicht möglich."));

    // Both fields are looked up inside the checked form and cleared first, as typing would
    // otherwise add to text already there. The name is trimmed, but the password is typed exactly
    // as given, since spaces can belong to it.
    const Element name = driver.find_in(form, By::id, QStringLiteral("edit-name"));
    driver.clear(name);
    driver.type(name, username.trimmed());
    const Element pass = driver.find_in(form, By::id, QStringLiteral("edit-pass"));
    driver.clear(pass);
    driver.type(pass, password);
    driver.click(driver.find_in(form, By::css, QStringLiteral("input[type=\"submit\"]")));

    driver.wait_until<bool>(
        25, [&] { return login_done(driver); }, QStringLiteral("Die Anmeldung wurde nicht bestätigt."));
}

} // namespace

QString login_url()
{
    return QString::fromUtf8(SITE_URL) + QStringLiteral("/?q=user/login");
}

bool trusted(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QStringLiteral("https"))
        return false;
    // The authority includes user and port, so comparing it whole refuses SITE_HOST with ":8443"
    // or "name@" added, as well as a longer host name that merely begins with SITE_HOST.
    const QString location = url.authority(QUrl::FullyEncoded);
    return location == LOGIN_SITE || location == QStringLiteral("www.") + LOGIN_SITE;
}

bool logged_in(Browser& driver)
{
    const QString page = driver.current_url();
    if (!trusted(page))
        return false;
    const std::vector<Element> bodies = driver.find_all(By::tag, QStringLiteral("body"));
    if (bodies.empty())
        return false;
    // Split into whole class names, so that "not-logged-in" does not pass for "logged-in".
    const QStringList classes = driver.attribute(bodies.front(), QStringLiteral("class"))
                                    .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (!classes.contains(QStringLiteral("logged-in")))
        return false;
    // The class alone is not enough: the page must also link to the site's own logout. Links are
    // resolved against the page first, because trusted() refuses a relative address.
    const QUrl base(page);
    for (const Element& link : driver.find_all(By::css, QStringLiteral("a[href]"))) {
        const QUrl target = base.resolved(QUrl(driver.attribute(link, QStringLiteral("href"))));
        if (trusted(target.toString()) && is_logout(target))
            return true;
    }
    return false;
}

void require_session(Browser& driver)
{
    bool confirmed = false;
    try {
        // A check that fails with an exception counts as not logged in, so doubt stops the
        // handoff.
        confirmed = logged_in(driver);
    } catch (const std::exception&) {
        confirmed = false;
    }
    if (!confirmed)
        throw LoginError(session_lost());
}

void login(Browser& driver, const QString& username, const QString& password)
{
    // A name of spaces only counts as missing, a password of spaces does not.
    if (username.trimmed().isEmpty() || password.isEmpty())
        throw LoginError(QStringLiteral("Benutzername oder Passwort fehlt. Keine Übertragung als Gast."));
    try {
        login_steps(driver, username, password);
    } catch (const LoginError&) {
        // Passed on unchanged, so that the precise reason from login_steps() reaches the user; the
        // handlers below replace other errors with general texts.
        throw;
    } catch (const WaitTimeout&) {
        throw LoginError(
            QStringLiteral("Die Anmeldung konnte nicht bestätigt werden. Bitte Zugangsdaten, "
                           "Verbindung oder zusätzliche Anmeldeschritte prüfen. Keine Übertragung als Gast."));
    } catch (const std::exception&) {
        // the underlying text is not passed on
        throw LoginError(QStringLiteral("Die Anmeldung konnte technisch nicht abgeschlossen werden. Bitte Verbindung "
                                        "und Browser prüfen. Keine Übertragung als Gast."));
    }
}

std::unique_ptr<Browser> create_driver(const QString& browser, bool headless, const BrowserOptions& options)
{
    QStringList arguments;
    if (headless)
        arguments.append(headless_argument(browser));
    auto driver = start_browser(browser, arguments, options);
    // Set before on_start runs, so the limit already holds for pages that the callback opens.
    driver->set_page_load_timeout(45);
    if (options.on_start)
        options.on_start(*driver);
    return driver;
}

QString test_login(
    const QString& browser, const QString& username, const QString& password, const BrowserOptions& options)
{
    // Declared outside the try so that the handlers can quit the browser; it is still null when
    // create_driver() itself failed.
    std::unique_ptr<Browser> driver;
    try {
        driver = create_driver(browser, true, options);
        login(*driver, username, password);
        // The second page shows whether the login lasts beyond the page that answered the form.
        driver->open(QString::fromUtf8(SITE_URL) + QStringLiteral("/?q=node/") + reports::FORMS.front().node);
        require_session(*driver);
    } catch (const LoginError&) {
        if (driver)
            driver->quit();
        throw;
    } catch (const std::exception&) {
        if (driver)
            driver->quit();
        throw LoginError(QStringLiteral(
            "Anmeldetest nicht abgeschlossen. Bitte Browserinstallation und Internetverbindung prüfen."));
    }
    driver->quit();
    return QStringLiteral("Anmeldung erfolgreich; die Sitzung bleibt beim Formularaufruf angemeldet. Es wurde keine "
                          "Ergebnismeldung gesendet.");
}

} // namespace tarvo::handoff
