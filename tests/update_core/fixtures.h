#pragma once

#include "core/json_form.h"
#include "installation_files.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

typedef struct evp_pkey_st EVP_PKEY;

namespace tarvo::test {

QByteArray hex_bytes(const char* hex);

// The message of the program's error a call raised, or "" when it passed.
QString outcome(const std::function<void()>& call);

// An Ed25519 key pair made at run time (or read from a PEM file) that signs like the publisher.
class SigningKey {
public:
    SigningKey();
    static SigningKey from_pem(const QString& path);
    QString public_base64() const;
    QByteArray sign(const QByteArray& message) const; // Base64 text of the signature
private:
    std::shared_ptr<EVP_PKEY> m_key;
};

// One entry of a ZIP archive written by the fixtures; the flags make hostile entries.
struct ZipEntry {
    QString name;
    QByteArray data;
    bool symlink = false;
    bool encrypted = false;
    bool stored = false; // no compression, so the raw bytes can be patched
};

void write_zip(const QString& path, const QList<ZipEntry>& entries);

// Changes the CRC-32 (local and central header) of the only stored entry with this data.
void corrupt_crc(const QString& zip_path, const QByteArray& entry_data);

// Declares a smaller uncompressed size for the stored entry with this data (both headers).
void set_declared_size(const QString& zip_path, const QByteArray& entry_data, quint32 declared);

// Sets the compression method (both headers) of the stored entry with this data.
void set_compression_method(const QString& zip_path, const QByteArray& entry_data, quint16 method);

// Replaces the first `count` occurrences (all for -1) of `before` by `after`, of the same length.
void replace_bytes(const QString& zip_path, const QByteArray& before, const QByteArray& after, int count = -1);

// A package of these files plus their inventory; returns the manifest map for it.
Json write_package(const QString& zip_path, const QString& version, const QMap<QString, QByteArray>& files);

// The manifest map of an existing package file.
Json manifest_for(const QString& zip_path, const QString& version);

} // namespace tarvo::test
