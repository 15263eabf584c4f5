/*
 * Drives the login settings window through a fixture that supplies scripted dialogs, a temporary
 * data directory, in-memory settings and a replaceable login function. A typical test seeds
 * settings and credentials, opens a window, types into its child widgets, triggers save, removal
 * or a test login, and compares the status line, the dialogs asked, the stored credential and
 * settings.json. The background login is held at a gate that the test opens, so the state during a
 * running login can be checked without depending on timing. The last test swaps that fake for the
 * real test login in a browser.
 */
#include "browser_fixture.h"
#include "core/build_config.h"
#include "core/errors.h"
#include "core/json_form.h"
#include "handoff/credentials.h"
#include "handoff/login_window.h"
#include "handoff/site_login.h"
#include "scripted_dialogs.h"
#include "secret_service.h"
#include "store/store.h"
#include "test_support.h"
#include "ui/keyboard.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "print_qstring.h"

#include <future>

namespace tarvo::handoff {
namespace {

const QString SITE = QString::fromUtf8(SITE_HOST);
// Expected both as the text of the error dialog from save() and as the status line after test().
// It is built from SITE at start-up, so SITE has to stay defined above it: globals in one source
// file are initialized in order of definition.
const QString NO_PASSWORD = QStringLiteral("Für diesen Benutzer ist kein Passwort gespeichert. Bitte unter "
                                           "Einstellungen → Anmeldung auf ")
    + SITE + QStringLiteral(" hinterlegen.");

// A test login that records its arguments and answers when the test says so.
struct GatedLogin {
    struct Call {
        QString browser, username, password;
    };
    // Held by pointer because a promise cannot be copied. It accepts one set_value() and throws on
    // a second, so a test that needs another round assigns a fresh GatedLogin. It must stay
    // declared before gate, whose initializer uses it.
    std::shared_ptr<std::promise<void>> go = std::make_shared<std::promise<void>>();
    std::shared_future<void> gate = go->get_future().share();
    // Shared with the function handed to the window, so the test sees through m_login what the
    // login thread recorded. Read it when no login is running, since nothing locks it.
    std::shared_ptr<std::vector<Call>> calls = std::make_shared<std::vector<Call>>();
    std::function<QString()> answer = [] { return QStringLiteral("ok"); };

    // Copies the gate, the record pointer and the current answer into a closure. A change to
    // answer after this call does not reach a window that is already open, whereas opening the
    // gate does, because the copies share one state.
    TestLogin function() const
    {
        return [gate = gate, calls = calls, answer = answer](
                   const QString& browser, const QString& user, const QString& password) {
            // Recorded before the wait, so arguments are kept even if answer() throws.
            calls->push_back({ browser, user, password });
            // Blocks the calling thread until go is set. The closure does not hold the promise
            // itself, so destroying the last owner of go also ends this wait.
            gate.wait();
            // May throw instead of returning; the tests of failure texts pass their exception into
            // the window this way.
            return answer();
        };
    }
};

class LoginWindowTest : public test::SecretServiceTest {
protected:
    // Browser and social sender have nothing to do with the login. They are seeded so that a test
    // can prove that saving the login leaves them in the file.
    void SetUp() override
    {
        test::SecretServiceTest::SetUp();
        m_settings = store::Settings(
            Json { { "browser", "Edge" }, { "auto", false }, { "social", { { "sender", "KC Arlenau" } } } });
    }

    // The default browser differs from the "Edge" in the settings, so a login that receives
    // "Firefox" got it from this argument. The window is not owned by the caller: once it closes,
    // a deferred delete removes it, so use a QPointer if it is needed after that point.
    LoginWindow* open(const QString& browser = QStringLiteral("Firefox"))
    {
        // The busy state is passed as a callback on this fixture, so a test can flip m_busy while
        // the window is open. The login function is fixed here, so m_login has to be set up before
        // open().
        LoginContext context { &m_settings, m_data.path(), [this] { return m_busy; }, &m_dialogs, m_login.function() };
        auto* window = new LoginWindow(&m_settings_dialog, context, browser);
        window->show();
        return window;
    }

    // Finds a widget by its object name, which makes these names part of what the tests rely on.
    // If the name or type does not match, the failure prints the name and a null pointer is
    // returned.
    template <typename T> static T* child(LoginWindow* w, const char* name)
    {
        T* found = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Sets the three inputs together, so an empty password here also clears what an earlier call
    // typed.
    static void type(LoginWindow* w, const QString& user, const QString& password, bool enabled)
    {
        child<QLineEdit>(w, "login_username")->setText(user);
        child<QLineEdit>(w, "login_password")->setText(password);
        child<QCheckBox>(w, "login_enabled")->setChecked(enabled);
    }
    // Reads the file again at each call, so it shows what reached the disk and not what m_settings
    // holds. The file must exist, so call it after a successful save or removal.
    Json saved() const
    {
        return parse_json(
            test::read_file(m_data.filePath(QStringLiteral("settings.json"))), QStringLiteral("settings"));
    }
    // Joins title and text as "title: text", so one comparison covers both. The list covers the
    // error dialogs since the last clear_asked().
    QStringList errors() const
    {
        QStringList texts;
        for (const auto& a : m_dialogs.asked(QStringLiteral("error")))
            texts.append(a.title + QStringLiteral(": ") + a.text);
        return texts;
    }

    QWidget m_settings_dialog;
    QTemporaryDir m_data;
    test::ScriptedDialogs m_dialogs;
    store::Settings m_settings;
    bool m_busy = false;
    GatedLogin m_login;
};

TEST_F(LoginWindowTest, LayoutAndStartValues)
{
    m_settings.set_login_enabled(true);
    m_settings.set_login_username(QStringLiteral("Max.Muster"));
    // A password is stored for this very user, so the empty field checked below shows that the
    // window withholds it, not that there was none to show.
    credentials::write(QStringLiteral("Max.Muster"), QStringLiteral("geheim"));
    LoginWindow* w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Anmeldung auf ") + SITE);
    EXPECT_EQ(w->size(), QSize(630, 440));
    EXPECT_TRUE(w->isModal());
    EXPECT_TRUE(child<QCheckBox>(w, "login_enabled")->isChecked());
    EXPECT_EQ(child<QLineEdit>(w, "login_username")->text(), QStringLiteral("Max.Muster"));
    EXPECT_EQ(child<QLineEdit>(w, "login_password")->text(), QString()); // never pre-filled
    EXPECT_EQ(child<QLineEdit>(w, "login_password")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(
        w->status(), QStringLiteral("Das Passwort wird geschützt in Windows gespeichert, nicht in settings.json."));
    QStringList labels;
    for (QLabel* label : w->findChildren<QLabel*>())
        labels.append(ui::plain_text(label->text()));
    EXPECT_TRUE(labels.contains(QStringLiteral("Benutzername auf ") + SITE));
    EXPECT_TRUE(labels.contains(QStringLiteral("Passwort · leer lassen, um das gespeicherte Passwort beizubehalten")));
    EXPECT_TRUE(
        labels.contains(QStringLiteral("Die Zugangsdaten gelten nur für dieses Windows-Benutzerkonto auf diesem "
                                       "PC.\nBei fehlgeschlagener Anmeldung wird nicht als Gast weitergesendet.")));
    const auto* save = child<QPushButton>(w, "login_save");
    const auto* cancel = child<QPushButton>(w, "login_cancel");
    EXPECT_EQ(ui::plain_text(save->text()), QStringLiteral("Speichern"));
    EXPECT_EQ(ui::plain_text(cancel->text()), QStringLiteral("Abbrechen"));
    EXPECT_LT(cancel->geometry().right(), save->geometry().left());
    w->close();
}

// The cases run in order on one credential store. The first four must leave Stored.User untouched,
// and the last one replaces it, so a new case that expects the old credential has to go before it.
TEST_F(LoginWindowTest, SaveRules)
{
    credentials::write(QStringLiteral("Stored.User"), QStringLiteral("gespeichert"));
    struct Case {
        const char* what;
        QString user;
        QString password;
        bool enabled;
        QString error; // empty: saved
        QString stored_user; // the credential afterwards
        QString stored_password;
    };
    // The third case shows that blanks do not count as a name: "  " trims to nothing, and a typed
    // password needs a user to be stored under even with the login switched off. In the fourth, "
    // stored.user " is trimmed and matches "Stored.User" regardless of case, so the stored
    // password is enough; the credential keeps its spelling while the settings take the typed one.
    const Case cases[] = {
        { "on, no password typed or stored", QStringLiteral("Anderer"), QString(), true,
            QStringLiteral("Anmeldung nicht gespeichert: ") + NO_PASSWORD, QStringLiteral("Stored.User"),
            QStringLiteral("gespeichert") },
        { "on, empty user name", QString(), QStringLiteral("neu"), true,
            QStringLiteral("Anmeldung nicht gespeichert: Bitte den Benutzernamen eingeben."),
            QStringLiteral("Stored.User"), QStringLiteral("gespeichert") },
        { "off, typed password, empty user name", QStringLiteral("  "), QStringLiteral("neu"), false,
            QStringLiteral("Anmeldung nicht gespeichert: Benutzername und Passwort eingeben."),
            QStringLiteral("Stored.User"), QStringLiteral("gespeichert") },
        { "on, stored password of the same user in other case", QStringLiteral(" stored.user "), QString(), true,
            QString(), QStringLiteral("Stored.User"), QStringLiteral("gespeichert") },
        { "on, typed password replaces the credential", QStringLiteral(" Neu.User "), QStringLiteral("neu"), true,
            QString(), QStringLiteral("Neu.User"), QStringLiteral("neu") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the dialogs of the previous case, otherwise errors() would report them again.
        m_dialogs.clear_asked();
        // A file left by an earlier successful case would hide whether this case wrote one, and
        // the check after a refusal expects none.
        QFile::remove(m_data.filePath(QStringLiteral("settings.json")));
        // QPointer turns null when the window is destroyed, which is how the loop tells a closed
        // window from one that stayed open.
        QPointer<LoginWindow> w = open();
        type(w, c.user, c.password, c.enabled);
        EXPECT_EQ(w->save(), c.error.isEmpty());
        EXPECT_EQ(errors(), c.error.isEmpty() ? QStringList() : QStringList { c.error });
        const auto stored = credentials::read();
        // Has to stop the test on failure, because the next lines dereference the credential.
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->username, c.stored_user);
        EXPECT_EQ(stored->password, c.stored_password);
        if (c.error.isEmpty()) {
            // Closing merely posts the deletion. It is delivered by hand here because no event
            // loop runs between save() and the check below.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(w.isNull()); // closed
            EXPECT_EQ(saved()["login_enabled"], c.enabled);
            EXPECT_EQ(saved()["login_username"], c.user.trimmed().toStdString());
            // The settings object in memory has to follow the file, since the next window takes
            // its start values from it.
            EXPECT_EQ(m_settings.login_username(), c.user.trimmed());
        } else {
            EXPECT_FALSE(w.isNull()); // stays open
            EXPECT_FALSE(QFile::exists(m_data.filePath(QStringLiteral("settings.json"))));
            w->close();
        }
    }
}

TEST_F(LoginWindowTest, SaveWithEverythingOffKeepsOtherKeys)
{
    // With the login off and no password typed, an empty user name is accepted, unlike the refused
    // third case of SaveRules.
    LoginWindow* w = open();
    type(w, QString(), QString(), false);
    ASSERT_TRUE(w->save());
    const Json file = saved();
    EXPECT_EQ(file["login_enabled"], false);
    EXPECT_EQ(file["login_username"], "");
    // These two values come from SetUp(). They would be missing if saving wrote just the login
    // keys.
    EXPECT_EQ(file["social"]["sender"], "KC Arlenau");
    EXPECT_EQ(file["browser"], "Edge");
    EXPECT_FALSE(credentials::read().has_value());
    // the password never reaches settings.json
    EXPECT_FALSE(test::read_file(m_data.filePath(QStringLiteral("settings.json"))).contains("geheim"));
}

TEST_F(LoginWindowTest, ReopenedWindowHasAnEmptyPasswordAndKeepsTheStoredOne)
{
    // The first window stores the password and closes on success, so first must not be used after
    // save().
    LoginWindow* first = open();
    type(first, QStringLiteral("Max"), QStringLiteral("geheim"), true);
    ASSERT_TRUE(first->save());
    LoginWindow* second = open();
    EXPECT_EQ(child<QLineEdit>(second, "login_password")->text(), QString());
    EXPECT_EQ(child<QLineEdit>(second, "login_username")->text(), QStringLiteral("Max"));
    // The checkbox is still on and the password field empty, so this save passes only because a
    // password is stored for Max. It must keep that password and not overwrite it with the empty
    // text.
    ASSERT_TRUE(second->save());
    EXPECT_EQ(credentials::password_for(QStringLiteral("Max")), QStringLiteral("geheim"));
    EXPECT_EQ(saved()["login_enabled"], true);
}

TEST_F(LoginWindowTest, RemovingThePasswordAsksThenTurnsLoginOff)
{
    credentials::write(QStringLiteral("Max"), QStringLiteral("geheim"));
    m_settings.set_login_enabled(true);
    m_settings.set_login_username(QStringLiteral("Max"));
    LoginWindow* w = open();
    // Typed but not saved, so the check after the removal can show that the field is cleared too.
    child<QLineEdit>(w, "login_password")->setText(QStringLiteral("getippt"));

    // Declining must change nothing: neither the credential nor the checkbox. This round calls the
    // method directly, the next one goes through the button, so the button's connection is covered
    // as well.
    m_dialogs.answer_yes_no(false);
    w->remove_password();
    EXPECT_TRUE(credentials::read().has_value());
    EXPECT_TRUE(child<QCheckBox>(w, "login_enabled")->isChecked());

    m_dialogs.answer_yes_no(true);
    child<QPushButton>(w, "login_remove")->click();
    const auto questions = m_dialogs.asked(QStringLiteral("yes_no"));
    // Both rounds are in the list, as it is not cleared in between: index 0 is the declined
    // question and index 1 the accepted one.
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[1].title, QStringLiteral("Passwort entfernen"));
    EXPECT_EQ(questions[1].text,
        QStringLiteral("Gespeichertes Passwort für ") + SITE
            + QStringLiteral(" entfernen und die angemeldete Übertragung ausschalten?"));
    EXPECT_FALSE(credentials::read().has_value());
    EXPECT_FALSE(child<QCheckBox>(w, "login_enabled")->isChecked());
    EXPECT_EQ(child<QLineEdit>(w, "login_password")->text(), QString());
    EXPECT_EQ(w->status(), QStringLiteral("Gespeichertes Passwort entfernt. Übertragung als Gast ist eingestellt."));
    // The removal switches the login off in memory and on disk at once, without save(). The user
    // name stays, so it need not be typed again.
    EXPECT_FALSE(m_settings.login_enabled());
    EXPECT_EQ(saved()["login_enabled"], false);
    EXPECT_EQ(saved()["login_username"], "Max");
    w->close();
}

TEST_F(LoginWindowTest, TestRunsInTheBackgroundWithEveryControlDisabled)
{
    credentials::write(QStringLiteral("Max"), QStringLiteral("gespeichert"));
    LoginWindow* w = open(QStringLiteral("Firefox"));
    // The checkbox is off on purpose: a test login does not need the login to be enabled. The
    // blanks and the empty password lead to the arguments checked at the end, "Max" with the
    // stored password.
    type(w, QStringLiteral("  Max "), QString(), false);
    // The gate is still closed, so click() can return only if the login runs on another thread.
    // The state checked below then lasts until the test opens the gate.
    child<QPushButton>(w, "login_test")->click();
    EXPECT_TRUE(w->testing());
    EXPECT_EQ(w->status(),
        QStringLiteral("Anmeldung wird im Hintergrund geprüft … Zugangsdaten werden erst mit "
                       "„Speichern“ hinterlegt."));
    // Counts the disabled controls among the seven names; a single one left enabled would give 6.
    int disabled = 0;
    for (const char* name : { "login_enabled", "login_username", "login_password", "login_test", "login_remove",
             "login_save", "login_cancel" })
        disabled += child<QWidget>(w, name)->isEnabled() ? 0 : 1;
    EXPECT_EQ(disabled, 7);
    // neither "Abbrechen" nor the title bar closes it meanwhile
    QPointer<LoginWindow> alive = w;
    // Both ways out are tried and pending deletions are delivered, so a window that had accepted
    // either would be gone by now. The login still has to report its result to it.
    w->reject();
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Stops the test if the window is gone, because w is used again below.
    ASSERT_FALSE(alive.isNull());
    EXPECT_TRUE(w->isVisible());

    m_login.go->set_value();
    // Runs the event loop while waiting, which lets the result from the other thread reach the
    // window. It returns as soon as testing() is false; 20 seconds is just the upper limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->testing(); }, 20000));
    EXPECT_EQ(w->status(), QStringLiteral("ok"));
    EXPECT_TRUE(child<QWidget>(w, "login_save")->isEnabled());
    ASSERT_EQ(m_login.calls->size(), 1u);
    EXPECT_EQ(m_login.calls->at(0).browser, QStringLiteral("Firefox"));
    EXPECT_EQ(m_login.calls->at(0).username, QStringLiteral("Max"));
    EXPECT_EQ(m_login.calls->at(0).password, QStringLiteral("gespeichert"));
    EXPECT_FALSE(QFile::exists(m_data.filePath(QStringLiteral("settings.json")))); // a test saves nothing
    w->close();
    // The same close() that was ignored during the login now takes effect and deletes the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(LoginWindowTest, TestResultTexts)
{
    struct Case {
        const char* what;
        std::function<QString()> answer;
        QString status;
    };
    // The text of a LoginError is meant for the user and shown unchanged. Another exception is
    // replaced by a general text, so its "intern" must not appear in the status.
    const Case cases[] = {
        { "login error", []() -> QString { throw LoginError(QStringLiteral("Anmeldung abgelehnt.")); },
            QStringLiteral("Anmeldung abgelehnt.") },
        { "other failure", []() -> QString { throw OperationError(QStringLiteral("intern")); },
            QStringLiteral("Anmeldung fehlgeschlagen. Bitte Benutzername, Passwort, Kontostatus und "
                           "Internetverbindung prüfen. Es wurde keine Meldung gesendet.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new gate for each case, since a promise can be set once. The answer has to be assigned
        // before open(), which copies it into the window's login function.
        m_login = GatedLogin();
        m_login.answer = c.answer;
        // Opened in advance, so the login answers without waiting; this test is about the result,
        // not the running state.
        m_login.go->set_value();
        LoginWindow* w = open();
        type(w, QStringLiteral("Max"), QStringLiteral("getippt"), true);
        w->test();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->testing(); }, 20000));
        EXPECT_EQ(w->status(), c.status);
        w->close();
    }
}

TEST_F(LoginWindowTest, TestRefusedWhileBusyOrWithoutPassword)
{
    LoginWindow* w = open();
    type(w, QStringLiteral("Max"), QStringLiteral("getippt"), true);
    // The inputs are complete at this point, so the busy state is the one reason left to refuse.
    // The window must ask for it when test() runs, because it was opened while m_busy was false.
    m_busy = true;
    w->test();
    EXPECT_EQ(w->status(), QStringLiteral("Bitte zuerst die laufende Übertragung abschließen."));
    m_busy = false;
    // No credential has been written in this test, so there is no stored password to fall back on.
    type(w, QStringLiteral("Max"), QString(), true);
    w->test();
    EXPECT_EQ(w->status(), NO_PASSWORD);
    type(w, QString(), QStringLiteral("getippt"), true);
    w->test();
    EXPECT_EQ(w->status(), QStringLiteral("Bitte den Benutzernamen eingeben."));
    EXPECT_FALSE(w->testing());
    // The refusals must come before the login function is reached; the fake would have recorded a
    // call.
    EXPECT_TRUE(m_login.calls->empty());
    w->close();
}

// The real test login: headless Chromium on the test website, with the window's typed or stored password.
TEST_F(LoginWindowTest, RealTestLoginOnTheTestWebsite)
{
    TARVO_REQUIRE_CHROMIUM();
    test::TestSite site;
    const BrowserOptions options = test::browser_options(site);
    const test::SiteOptions account;
    // Built by hand instead of with open(), because the login function here is the real one. The
    // browser options are captured by value, so the login thread works on its own copy.
    LoginContext context { &m_settings, m_data.path(), [] { return false; }, &m_dialogs,
        [options](const QString& browser, const QString& user, const QString& password) {
            return test_login(browser, user, password, options);
        } };
    struct Case {
        const char* what;
        QString password; // typed; empty: the stored one
        QString status;
    };
    // The right password is stored for both cases. The second types a wrong one and must be
    // rejected, which shows that a typed password takes precedence over the stored one.
    credentials::write(account.username, account.password);
    const Case cases[] = {
        { "stored password", QString(),
            QStringLiteral("Anmeldung erfolgreich; die Sitzung bleibt beim Formularaufruf angemeldet. Es wurde keine "
                           "Ergebnismeldung gesendet.") },
        { "wrong typed password", QStringLiteral("falsch"),
            QStringLiteral("Anmeldung abgelehnt. Bitte Benutzername, Passwort und Kontostatus prüfen. Es wurde "
                           "nichts übermittelt.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* w = new LoginWindow(&m_settings_dialog, context, QStringLiteral("Chrome"));
        w->show();
        type(w, QStringLiteral(" ") + account.username, c.password, true);
        w->test();
        // A refused test would leave testing() false, and the wait below would end at once with a
        // misleading status.
        ASSERT_TRUE(w->testing());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->testing(); }, 90000));
        EXPECT_EQ(w->status(), c.status);
        w->close();
    }
    // One attempt per case, with the leading blank removed from the name typed above.
    EXPECT_EQ(site.login_attempts(), QStringList({ account.username, account.username }));
    EXPECT_TRUE(site.submissions().empty()); // a test login sends nothing
    EXPECT_FALSE(QFile::exists(m_data.filePath(QStringLiteral("settings.json"))));
}

} // namespace
} // namespace tarvo::handoff
