// The logged-in handoff: the password comes from the real Secret Service and goes only into the
// website's own login form; a session that cannot be confirmed never falls back to a guest handoff.
#include "browser_fixture.h"
#include "secret_service.h"
#include "test_support.h"

#include "core/build_config.h"
#include "handoff/credentials.h"
#include "handoff/transfer.h"
#include "reports/parser.h"
#include "store/store.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tarvo;
using namespace tarvo::handoff;
using namespace tarvo::store;
using tarvo::test::SiteOptions;
using tarvo::test::TestSite;

namespace {

// Drives the logged-in handoff against the test website in Chrome and Firefox, with one success
// and three refusals. Each case of a table pairs a stored password with a login name from the
// settings and a switch on the website. The result is then checked from several sides: the
// returned or thrown text, the notes, the history and what the website recorded. Website, browser
// options and match record are shared by the cases, so credential, site options and site records
// have to be reset before transfer() runs; the data folder is new each time.
const QString SITE = QString::fromUtf8(SITE_HOST);

// Every file below the folder that holds the text.
QStringList files_containing(const QString& folder, const QString& text)
{
    QStringList found;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (test::read_file(path).contains(text.toUtf8()))
            found.append(path);
    }
    return found;
}

// The parameter is the browser's name; it goes into both the browser options and the "browser"
// setting, so the two cannot disagree.
class TransferLogin : public test::SecretServiceTest, public ::testing::WithParamInterface<const char*> {
protected:
    static QString browser() { return QString::fromUtf8(GetParam()); }
};

TEST_P(TransferLogin, LoggedInHandoffAndItsRefusals)
{
    TARVO_REQUIRE_BROWSER(browser());
    const SiteOptions normal;
    TestSite site;
    const BrowserOptions options = test::browser_options(site, true, browser());
    reports::MatchRecord record = reports::parse(test::data_path(QStringLiteral("reports/frauen_4er.pdf")));
    const QString lost = QStringLiteral("Die Anmeldung auf ") + SITE
        + QStringLiteral(" ist nicht mehr bestätigt. Die Übertragung wurde abgebrochen; es wird nicht als Gast "
                         "weitergesendet.");
    // The text is compared in full, whether transfer() returned or threw it; failed tells the two
    // apart. The history lists the statuses in the order written, and submitted stands for exactly
    // one submission, otherwise none.
    struct Case {
        const char* name;
        QString stored_password; // empty: nothing stored
        QString settings_user;
        std::function<void(SiteOptions&)> change;
        QString text;
        bool failed;
        QStringList history;
        bool submitted;
    };
    // The password is stored under the plain name while the settings hold it padded and in
    // capitals, so the lookup has to bridge both. The website is expected to get the name without
    // the blanks but still in capitals: "  KLUB " arrives as "KLUB".
    const QString upper_user = QStringLiteral("  ") + normal.username.toUpper() + QStringLiteral(" ");
    const Case cases[] = {
        { "logged in", normal.password, upper_user, [](SiteOptions& o) { o.require_login = true; },
            QStringLiteral("Übermittlung bestätigt: ") + normal.confirmation, false,
            { QStringLiteral("vorbereitet"), QStringLiteral("unklar"), QStringLiteral("bestätigt") }, true },
        { "session ends on the form", normal.password, normal.username,
            [](SiteOptions& o) { o.end_session_on_form = true; }, lost, true, {}, false },
        { "wrong stored password", QStringLiteral("falsch"), normal.username, [](SiteOptions&) {},
            QStringLiteral("Anmeldung abgelehnt. Bitte Benutzername, Passwort und Kontostatus prüfen. Es wurde nichts "
                           "übermittelt."),
            true, {}, false },
        { "no password stored", QString(), normal.username, [](SiteOptions&) {},
            QStringLiteral("Für diesen Benutzer ist kein Passwort gespeichert. Bitte unter Einstellungen → Anmeldung "
                           "auf ")
                + SITE + QStringLiteral(" hinterlegen."),
            true, {}, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir data;
        // A credential left by the preceding case would let "no password stored" log in, so it
        // goes before the optional write.
        credentials::delete_credential();
        if (!c.stored_password.isEmpty())
            credentials::write(normal.username, c.stored_password);
        // Starting from the defaults keeps a switch such as end_session_on_form from reaching the
        // next case.
        SiteOptions site_options;
        c.change(site_options);
        site.set_options(site_options);
        site.clear_records();
        const store::Settings settings(
            Json { { "browser", browser().toStdString() }, { "auto", true }, { "upload_image", false },
                { "login_enabled", true }, { "login_username", c.settings_user.toStdString() } });
        QStringList notes;
        QString text;
        bool failed = false;
        try {
            text = transfer(
                record, settings, [&](const QString& t) { notes.append(t); }, {}, options, data.path());
        } catch (const Error& e) {
            text = e.message();
            failed = true;
        }
        EXPECT_EQ(text, c.text) << text.toStdString();
        EXPECT_EQ(failed, c.failed);
        QStringList statuses;
        for (const Json& entry : read_json(QStringLiteral("history.json"), Json::array(), data.path()))
            statuses.append(qstr(entry.at("status")));
        EXPECT_EQ(statuses, c.history);
        EXPECT_EQ(site.submissions().size(), c.submitted ? 1u : 0u);
        if (c.submitted) {
            EXPECT_TRUE(site.submissions().front().logged_in);
            EXPECT_TRUE(notes.contains(QStringLiteral("Anmeldung bestätigt. Meldeformular wird ausgefüllt …")));
        }
        // Without a password the handoff must stop before the login form is sent. Otherwise
        // exactly one attempt is expected, even with the wrong password, so a silent retry would
        // fail here.
        if (c.stored_password.isEmpty()) {
            EXPECT_TRUE(site.login_attempts().isEmpty());
        } else {
            EXPECT_EQ(site.login_attempts(), QStringList { c.settings_user.trimmed() });
        }
        EXPECT_TRUE(notes.contains(QStringLiteral("Anmeldung auf ") + SITE + QStringLiteral(" wird geprüft …")));
        // the password is in no file of the data folder
        if (!c.stored_password.isEmpty()) {
            // Runs after transfer() has ended, so it sees what the handoff leaves behind. The
            // empty password is left out because every file contains the empty text.
            EXPECT_EQ(files_containing(data.path(), c.stored_password), QStringList());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Browsers, TransferLogin, ::testing::Values("Chrome", "Firefox"));

} // namespace
