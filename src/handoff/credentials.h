#pragma once

#include <QString>

#include <optional>

namespace tarvo::handoff::credentials {

// The target name of the program's one credential: "TARVO-Spielbericht/" + SITE_URL.
QString TARGET();

// The password blob is UTF-16LE; the store takes at most 2560 bytes (1280 code units).
inline constexpr int MAX_PASSWORD_BYTES = 2560;

struct Credential {
    QString username;
    QString password;
};

// Stores user name (trimmed) and password, replacing the credential of the target.
// InputError for an empty user name or password or a password over the limit; OperationError
// "Windows konnte das Passwort nicht speichern (Fehler N)." when the store fails.
void write(const QString& username, const QString& password, const QString& target = TARGET());

// The stored credential, or nothing when none is stored; OperationError when the store fails.
std::optional<Credential> read(const QString& target = TARGET());

// Removes the credential (the store's "delete"; a missing one counts as removed).
// OperationError "Windows konnte das gespeicherte Passwort nicht entfernen." when the store fails.
void delete_credential(const QString& target = TARGET());

// The stored password when it belongs to this user name (compared trimmed and case-folded);
// InputError "Für diesen Benutzer ist kein Passwort gespeichert. …" otherwise.
QString password_for(const QString& username);

} // namespace tarvo::handoff::credentials
