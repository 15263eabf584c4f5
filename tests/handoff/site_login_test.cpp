/*
 * Checks the login on the website in three layers: which addresses count as the site, what marks a
 * page as logged in, and how a complete login succeeds or fails. Apart from the address check, the
 * tests run a browser against a test website whose pages and behaviour are set per case and which
 * records login attempts and submissions. Failures are compared by their exact German message, and
 * the records show whether anything was sent.
 */
#include "browser_fixture.h"

#include "core/build_config.h"
#include "handoff/site_login.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::handoff;
using tarvo::test::SiteOptions;
using tarvo::test::TestSite;

namespace {

const QString SITE = QString::fromUtf8(SITE_HOST);

// Runs the action and returns the message of the error it threw, or an empty string if it threw
// none. Another kind of Error gets a prefix, so it cannot match an expected login message;
// exceptions outside Error pass through to the test. The LoginError handler has to stay first, as
// handlers are tried in order.
QString caught(const std::function<void()>& action)
{
    try {
        action();
    } catch (const LoginError& e) {
        return e.message();
    } catch (const Error& e) {
        return QStringLiteral("not a LoginError: ") + e.message();
    }
    return {};
}

TEST(Trusted, OnlyHttpsOnTheSiteHostWithoutPortOrUser)
{
    struct Case {
        QString address;
        bool trusted;
    };
    const Case cases[] = {
        { QStringLiteral("https://") + SITE + QStringLiteral("/?q=user/login"), true },
        { QStringLiteral("https://www.") + SITE + QStringLiteral("/"), true },
        { QStringLiteral("https://") + SITE, true },
        { QStringLiteral("http://") + SITE + QStringLiteral("/"), false },
        { QStringLiteral("https://") + SITE + QStringLiteral(":443/"), false },
        { QStringLiteral("https://") + SITE + QStringLiteral(":8443/"), false },
        { QStringLiteral("https://user@") + SITE + QStringLiteral("/"), false },
        { QStringLiteral("https://andere-seite.example/"), false },
        { QStringLiteral("https://") + SITE + QStringLiteral(".andere-seite.example/"), false },
        { QStringLiteral("https://m.") + SITE + QStringLiteral("/"), false },
        { QStringLiteral("ftp://") + SITE + QStringLiteral("/"), false },
        { QStringLiteral("chrome-error://chromewebdata/"), false },
        { QString(), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        EXPECT_EQ(trusted(c.address), c.trusted);
    }
}

// The checks of a logged-in page, on pages the site serves as written.
TEST(SiteLogin, LoggedInNeedsTheBodyClassAndALogoutLinkOnTheSite)
{
    TARVO_REQUIRE_CHROMIUM();
    TestSite site;
    auto driver = test::open_browser(site);
    struct Case {
        const char* name;
        QString body_class;
        QString links;
        bool logged_in;
    };
    // The class has to be a separate word: "not-logged-in" and "was-logged-in" both contain the
    // text but do not count. The link has to lead to the logout path on the site over HTTPS,
    // written as a path or as the q parameter, encoded or not. A repeated q is refused although
    // both values are right, and so is a longer path such as /user/logout/now.
    const Case cases[] = {
        { "query link", QStringLiteral("html logged-in"), QStringLiteral("<a href=\"/?q=user/logout\">x</a>"), true },
        { "path link with slash", QStringLiteral("logged-in page"), QStringLiteral("<a href=\"/user/logout/\">x</a>"),
            true },
        { "absolute www link", QStringLiteral("logged-in"),
            QStringLiteral("<a href=\"https://www.") + SITE + QStringLiteral("/user/logout\">x</a>"), true },
        { "encoded query", QStringLiteral("logged-in"), QStringLiteral("<a href=\"/?q=user%2Flogout\">x</a>"), true },
        { "no class", QStringLiteral("html not-logged-in"), QStringLiteral("<a href=\"/?q=user/logout\">x</a>"),
            false },
        { "class as part of a word", QStringLiteral("was-logged-in"),
            QStringLiteral("<a href=\"/?q=user/logout\">x</a>"), false },
        { "no logout link", QStringLiteral("logged-in"), QStringLiteral("<a href=\"/?q=user\">x</a>"), false },
        { "logout on another host", QStringLiteral("logged-in"),
            QStringLiteral("<a href=\"https://andere-seite.example/?q=user/logout\">x</a>"), false },
        { "logout over http", QStringLiteral("logged-in"),
            QStringLiteral("<a href=\"http://") + SITE + QStringLiteral("/?q=user/logout\">x</a>"), false },
        { "q twice", QStringLiteral("logged-in"), QStringLiteral("<a href=\"/?q=user/logout&amp;q=user/logout\">x</a>"),
            false },
        { "other logout path", QStringLiteral("logged-in"), QStringLiteral("<a href=\"/user/logout/now\">x</a>"),
            false },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case its own address, test/1 for the first, so a page from an earlier case
        // cannot be mistaken for the current one.
        const QString q = QStringLiteral("test/%1").arg(++n);
        site.set_page(q,
            QStringLiteral("<!DOCTYPE html><html><body class=\"") + c.body_class + QStringLiteral("\">") + c.links
                + QStringLiteral("</body></html>"));
        driver->open(TestSite::url(QStringLiteral("/?q=") + q));
        EXPECT_EQ(logged_in(*driver), c.logged_in);
        // require_session() must agree with logged_in() on the same page: silent when it is true,
        // a LoginError when it is false.
        const QString message = caught([&] { require_session(*driver); });
        EXPECT_EQ(message.isEmpty(), c.logged_in) << message.toStdString();
        if (!c.logged_in) {
            EXPECT_EQ(message,
                QStringLiteral("Die Anmeldung auf ") + SITE
                    + QStringLiteral(" ist nicht mehr bestätigt. Die Übertragung wurde abgebrochen; es wird nicht als "
                                     "Gast weitergesendet."));
        }
    }
}

// Every way the login page can go wrong, in one browser session; a refused page gets nothing typed.
TEST(SiteLogin, LoginOnlyOnTheSitesOwnForm)
{
    TARVO_REQUIRE_CHROMIUM();
    TestSite site;
    auto driver = test::open_browser(site);
    const SiteOptions normal;
    using Redirect = SiteOptions::LoginRedirect;
    using Form = SiteOptions::LoginForm;
    // Each case changes the default site options through its function. The typed flag tells
    // whether the site is expected to receive a login attempt.
    struct Case {
        const char* name;
        std::function<void(SiteOptions&)> change;
        QString password;
        QString message; // empty: logged in
        bool typed;
    };
    const QString rejected = QStringLiteral(
        "Anmeldung abgelehnt. Bitte Benutzername, Passwort und Kontostatus prüfen. Es wurde nichts übermittelt.");
    const QString redirected
        = QStringLiteral("Die Loginseite wurde auf eine unerwartete Adresse umgeleitet. Anmeldung abgebrochen.");
    const QString form_elsewhere
        = QStringLiteral("Das Loginformular verwendet keine erwartete HTTPS-Adresse. Anmeldung abgebrochen.");
    // The order of the checks shows in the typed column. Redirects, foreign or GET forms, a
    // captcha and an empty password are refused before anything is sent, while a wrong password is
    // known to be wrong only after the site has answered.
    const Case cases[] = {
        { "redirect to http", [](SiteOptions& o) { o.login_redirect = Redirect::plain_http; }, normal.password,
            redirected, false },
        { "redirect to another host", [](SiteOptions& o) { o.login_redirect = Redirect::other_host; }, normal.password,
            redirected, false },
        { "form posts elsewhere", [](SiteOptions& o) { o.login_form = Form::posts_elsewhere; }, normal.password,
            form_elsewhere, false },
        { "form by get", [](SiteOptions& o) { o.login_form = Form::method_get; }, normal.password, form_elsewhere,
            false },
        { "captcha", [](SiteOptions& o) { o.login_captcha = true; }, normal.password,
            QStringLiteral(
                "Die Loginseite verlangt eine zusätzliche Sicherheitsprüfung. Die automatische Anmeldung ist "
                "derzeit nicht möglich."),
            false },
        { "wrong password", [](SiteOptions&) {}, QStringLiteral("falsch"), rejected, true },
        { "empty password", [](SiteOptions&) {}, QString(),
            QStringLiteral("Benutzername oder Passwort fehlt. Keine Übertragung als Gast."), false },
        { "success", [](SiteOptions&) {}, normal.password, QString(), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the defaults again, so a change made by one case does not carry over into
        // the next.
        SiteOptions options;
        c.change(options);
        site.set_options(options);
        // Attempts of the previous case would otherwise be counted for this one.
        site.clear_records();
        QElapsedTimer clock;
        clock.start();
        // The blanks around the name must be trimmed by login(); the record below expects the bare
        // user name.
        const QString message
            = caught([&] { login(*driver, QStringLiteral("  ") + normal.username + QStringLiteral(" "), c.password); });
        EXPECT_EQ(message, c.message) << message.toStdString();
        // an error box ends the wait at once, not after 25 s
        EXPECT_LT(clock.elapsed(), 20000);
        EXPECT_EQ(!site.login_attempts().isEmpty(), c.typed);
        if (c.typed) {
            EXPECT_EQ(site.login_attempts(), QStringList { normal.username });
        }
        // The cases share one browser, so a session from a successful login would still be open
        // for a case added after it.
        driver->open(TestSite::url(QStringLiteral("/?q=user/logout")));
    }
}

TEST(SiteLogin, TestLoginOpensOnlyTheFirstFormsPage)
{
    TARVO_REQUIRE_CHROMIUM();
    TestSite site;
    // Passed to both runs below; what changes between them is the behaviour of the site, not the
    // browser.
    const BrowserOptions options = test::browser_options(site, false);
    const SiteOptions normal;
    EXPECT_EQ(test_login(QStringLiteral("Chrome"), normal.username, normal.password, options),
        QStringLiteral("Anmeldung erfolgreich; die Sitzung bleibt beim Formularaufruf angemeldet. Es wurde keine "
                       "Ergebnismeldung gesendet."));
    EXPECT_TRUE(site.submissions().empty());

    SiteOptions expiring;
    // The login itself still succeeds, but the session is gone when the form page opens. The test
    // login therefore has to check the session again there, and it fails with the same message as
    // require_session().
    expiring.end_session_on_form = true;
    site.set_options(expiring);
    EXPECT_EQ(caught([&] { test_login(QStringLiteral("Chrome"), normal.username, normal.password, options); }),
        QStringLiteral("Die Anmeldung auf ") + SITE
            + QStringLiteral(" ist nicht mehr bestätigt. Die Übertragung wurde abgebrochen; es wird nicht als Gast "
                             "weitergesendet."));
    // Even with the session lost, the form must not be sent as a guest.
    EXPECT_TRUE(site.submissions().empty());
}

} // namespace
