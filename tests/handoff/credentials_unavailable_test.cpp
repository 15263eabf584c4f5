// A desktop without a Secret Service: every operation fails with its own message, and a failure
// is never mistaken for an empty store. Its own program, because the session bus a process first
// reaches stays its bus.
#include "core/errors.h"
#include "handoff/credentials.h"
#include "secret_service.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>

namespace tarvo::handoff {
namespace {

QString operation_failure(const std::function<void()>& call)
{
    try {
        call();
    } catch (const OperationError& e) {
        return e.message();
    }
    return QStringLiteral("(kein Fehler)");
}

TEST(CredentialStoreUnavailable, EveryOperationFailsWithItsMessage)
{
    const test::SecretService& bus = test::SecretService::start(false);
    ASSERT_TRUE(bus.running()) << bus.error().toStdString();

    const QString read = operation_failure([] { credentials::read(); });
    EXPECT_TRUE(QRegularExpression(
        QStringLiteral("^Windows konnte die gespeicherten Zugangsdaten nicht lesen \\(Fehler -?\\d+\\)\\.$"))
                    .match(read)
                    .hasMatch())
        << read.toStdString();
    const QString write
        = operation_failure([] { credentials::write(QStringLiteral("max"), QStringLiteral("geheim")); });
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^Windows konnte das Passwort nicht speichern \\(Fehler -?\\d+\\)\\.$"))
            .match(write)
            .hasMatch())
        << write.toStdString();
    EXPECT_EQ(operation_failure([] { credentials::delete_credential(); }),
        QStringLiteral("Windows konnte das gespeicherte Passwort nicht entfernen."));
    // the handoff asks password_for: the store's failure comes through, not "no password stored"
    EXPECT_TRUE(operation_failure([] {
        credentials::password_for(QStringLiteral("max"));
    }).startsWith(QStringLiteral("Windows konnte die gespeicherten Zugangsdaten nicht lesen")));
}

} // namespace
} // namespace tarvo::handoff
