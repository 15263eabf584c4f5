#pragma once

#include "core/json_form.h"

#include <QByteArray>
#include <QString>

namespace tarvo::release {

// Writes "private-key.pem" (readable by its owner only) and "public-key.txt" into a new or empty
// folder; returns the public key as 44 characters of Base64.
QString keygen(const QString& folder);

// Writes the folder's "update-files.json" and a new package with every file below
// "TARVO-Spielbericht/"; returns the inventory.
Json pack(const QString& install_folder, const QString& version, const QString& zip_path);

struct SignRequest {
    QString package;
    QString url;
    QString version;
    QString minimum_updater;
    QString notes_file;
    QString private_key; // PEM file
    QString out_folder;
};

// Writes "update.json" and "update.json.sig" for the package after checking them as the program
// will; returns the public key that verifies them.
QString sign(const SignRequest& request);

// The Base64 public key of a PEM private key.
QString public_key_of(const QString& private_key_file);

} // namespace tarvo::release
