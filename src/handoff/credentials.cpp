#include "handoff/credentials.h"

#include "core/build_config.h"
#include "core/errors.h"
#include "core/text.h"
#include "platform/credential_store.h"
#include "platform/system_error.h"

namespace tarvo::handoff::credentials {

namespace {

// A UTF-8 copy of a secret that is wiped when it goes out of scope.
struct SecretText {
    std::string bytes;
    explicit SecretText(const QString& text)
        : bytes(text.toStdString())
    {
    }
    ~SecretText() { platform::wipe(bytes); }
};

QString comment()
{
    return QStringLiteral("TARVO-Spielbericht: Anmeldung auf ") + QString::fromUtf8(SITE_HOST);
}

} // namespace

QString TARGET()
{
    return QStringLiteral("TARVO-Spielbericht/") + QString::fromUtf8(SITE_URL);
}

void write(const QString& username, const QString& password, const QString& target)
{
    const QString user = trimmed(username);
    if (user.isEmpty() || password.isEmpty())
        throw InputError(QStringLiteral("Benutzername und Passwort eingeben."));
    // QString holds UTF-16, so its length in code units is the blob's size in halves
    if (password.size() * 2 > MAX_PASSWORD_BYTES)
        throw InputError(QStringLiteral("Das Passwort ist zu lang für die Windows-Anmeldeinformationsverwaltung."));
    const SecretText secret(password);
    try {
        platform::store_credential(target.toStdString(), comment().toStdString(), user.toStdString(), secret.bytes);
    } catch (const platform::SystemError& e) {
        throw OperationError(QStringLiteral("Windows konnte das Passwort nicht speichern (Fehler %1).").arg(e.code()));
    }
}

std::optional<Credential> read(const QString& target)
{
    std::optional<platform::StoredCredential> stored;
    try {
        stored = platform::find_credential(target.toStdString());
    } catch (const platform::SystemError& e) {
        throw OperationError(
            QStringLiteral("Windows konnte die gespeicherten Zugangsdaten nicht lesen (Fehler %1).").arg(e.code()));
    }
    if (!stored)
        return std::nullopt;
    Credential credential { QString::fromStdString(stored->username), QString::fromStdString(stored->password) };
    platform::wipe(stored->password);
    return credential;
}

void delete_credential(const QString& target)
{
    try {
        platform::remove_credential(target.toStdString());
    } catch (const platform::SystemError&) {
        throw OperationError(QStringLiteral("Windows konnte das gespeicherte Passwort nicht entfernen."));
    }
}

QString password_for(const QString& username)
{
    const std::optional<Credential> stored = read();
    if (!stored || case_folded(stored->username) != case_folded(trimmed(username)) || stored->password.isEmpty())
        throw InputError(QStringLiteral("Für diesen Benutzer ist kein Passwort gespeichert. Bitte unter Einstellungen "
                                        "→ Anmeldung auf ")
            + QString::fromUtf8(SITE_HOST) + QStringLiteral(" hinterlegen."));
    return stored->password;
}

} // namespace tarvo::handoff::credentials
