#pragma once

#include <QByteArray>
#include <QString>

namespace tarvo::update {

// Standard Base64 with "=" fill, in its one canonical spelling; InputError with `message` otherwise.
QByteArray strict_base64(const QByteArray& text, const QString& message);

// ASCII white space removed at both ends only.
QByteArray strip_ascii_space(const QByteArray& bytes);

// Verifies an Ed25519 signature file (Base64, white space at its ends ignored) over message with a
// Base64 public key; InputError "Die Signatur der Updateinformationen ist ungültig. …" on any failure.
void verify_signature(const QByteArray& message, const QByteArray& signature_file, const QString& public_key);

} // namespace tarvo::update
