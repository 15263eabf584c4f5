#include "core/build_config.h"
#include "core/errors.h"
#include "handoff/credentials.h"
#include "secret_service.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>

#include <functional>
#include <thread>

namespace tarvo::handoff {
namespace {

using test::SecretServiceTest;

QString no_password_message()
{
    return QStringLiteral("Für diesen Benutzer ist kein Passwort gespeichert. Bitte unter Einstellungen → Anmeldung "
                          "auf ")
        + QString::fromUtf8(SITE_HOST) + QStringLiteral(" hinterlegen.");
}

// The message of the error the call raises, or "" when it raises none.
template <typename Kind> QString failure(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Kind& e) {
        return e.message();
    }
    return {};
}

using CredentialStore = SecretServiceTest;

TEST_F(CredentialStore, EmptyStoreReadsNothingAndDeletesWithoutMessage)
{
    EXPECT_FALSE(credentials::read().has_value());
    EXPECT_NO_THROW(credentials::delete_credential());
    EXPECT_FALSE(credentials::read().has_value());
}

TEST_F(CredentialStore, StoresTrimmedUserNameAndExactPassword)
{
    const QString password = QStringLiteral(" Kegel-Pässwort ß😀 ");
    credentials::write(QStringLiteral("  Max.Muster \t"), password);
    const auto stored = credentials::read();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->username, QStringLiteral("Max.Muster"));
    EXPECT_EQ(stored->password, password);

    credentials::delete_credential();
    EXPECT_FALSE(credentials::read().has_value());
}

TEST_F(CredentialStore, WritingAgainReplacesTheOneCredential)
{
    credentials::write(QStringLiteral("erster"), QStringLiteral("eins"));
    credentials::write(QStringLiteral("erster"), QStringLiteral("zwei"));
    credentials::write(QStringLiteral("zweiter"), QStringLiteral("drei"));
    const auto stored = credentials::read();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->username, QStringLiteral("zweiter"));
    EXPECT_EQ(stored->password, QStringLiteral("drei"));
    EXPECT_EQ(test::SecretService::start().item_count(), 1);
}

TEST_F(CredentialStore, TargetsAreKeptApart)
{
    const QString other = QStringLiteral("TARVO-Spielbericht/https://anderer.example");
    credentials::write(QStringLiteral("a"), QStringLiteral("pa"));
    credentials::write(QStringLiteral("b"), QStringLiteral("pb"), other);
    credentials::delete_credential();
    EXPECT_FALSE(credentials::read().has_value());
    const auto kept = credentials::read(other);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->username, QStringLiteral("b"));
    EXPECT_EQ(kept->password, QStringLiteral("pb"));
}

TEST_F(CredentialStore, RefusesMissingInputAndOverlongPasswords)
{
    const QString missing = QStringLiteral("Benutzername und Passwort eingeben.");
    const QString too_long = QStringLiteral("Das Passwort ist zu lang für die Windows-Anmeldeinformationsverwaltung.");
    const QString emoji = QStringLiteral("😀"); // outside the Basic Multilingual Plane: two code units
    struct Case {
        const char* what;
        QString username;
        QString password;
        QString message; // empty: stored
    };
    const Case cases[] = {
        { "empty user name", QString(), QStringLiteral("geheim"), missing },
        { "blank user name", QStringLiteral(" \t "), QStringLiteral("geheim"), missing },
        { "empty password", QStringLiteral("max"), QString(), missing },
        { "1280 units", QStringLiteral("max"), QString(1280, QLatin1Char('x')), QString() },
        { "1281 units", QStringLiteral("max"), QString(1281, QLatin1Char('x')), too_long },
        { "1278 units and a surrogate pair", QStringLiteral("max"), QString(1278, QLatin1Char('x')) + emoji,
            QString() },
        { "1279 units and a surrogate pair", QStringLiteral("max"), QString(1279, QLatin1Char('x')) + emoji, too_long },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        credentials::delete_credential();
        EXPECT_EQ(failure<InputError>([&] { credentials::write(c.username, c.password); }), c.message);
        const auto stored = credentials::read();
        EXPECT_EQ(stored.has_value(), c.message.isEmpty());
        if (stored) {
            EXPECT_EQ(stored->password, c.password);
        }
    }
}

TEST_F(CredentialStore, PasswordForMatchesTheUserNameTrimmedAndCaseFolded)
{
    credentials::write(QStringLiteral("Straße.Kegler"), QStringLiteral("geheim"));
    struct Case {
        QString username;
        bool found;
    };
    const Case cases[] = {
        { QStringLiteral("Straße.Kegler"), true },
        { QStringLiteral("  straße.kegler "), true },
        { QStringLiteral("STRASSE.KEGLER"), true },
        { QStringLiteral("Strasse.Keglerin"), false },
        { QStringLiteral("Moritz"), false },
        { QString(), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.username.toStdString());
        if (c.found)
            EXPECT_EQ(credentials::password_for(c.username), QStringLiteral("geheim"));
        else
            EXPECT_EQ(failure<InputError>([&] { credentials::password_for(c.username); }), no_password_message());
    }
    credentials::delete_credential();
    EXPECT_EQ(
        failure<InputError>([] { credentials::password_for(QStringLiteral("Straße.Kegler")); }), no_password_message());
}

TEST_F(CredentialStore, WorkerThreadReadsWhatTheGuiThreadWrote)
{
    credentials::write(QStringLiteral("max"), QStringLiteral("geheim"));
    QString seen;
    std::thread worker([&seen] { seen = credentials::password_for(QStringLiteral("max")); });
    worker.join();
    EXPECT_EQ(seen, QStringLiteral("geheim"));
}

TEST_F(CredentialStore, NoFileHoldsThePasswordInClearText)
{
    const QByteArray password = "Unverwechselbar-Kegelpasswort-4711";
    credentials::write(QStringLiteral("max"), QString::fromUtf8(password));
    ASSERT_EQ(credentials::password_for(QStringLiteral("max")), QString::fromUtf8(password));
    int files = 0;
    QDirIterator it(test::SecretService::start().folder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        ++files;
        EXPECT_FALSE(f.readAll().contains(password)) << it.filePath().toStdString();
    }
    EXPECT_GT(files, 0);
}

} // namespace
} // namespace tarvo::handoff
