#include "fixtures.h"
#include "core/errors.h"

#include "test_support.h"
#include "update_core/constants.h"
#include "update_core/download.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace tarvo::test {

QString outcome(const std::function<void()>& call)
{
    try {
        call();
        return {};
    } catch (const Error& error) {
        return error.message();
    }
}

QByteArray hex_bytes(const char* hex)
{
    return QByteArray::fromHex(QByteArray(hex));
}

SigningKey::SigningKey()
    : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free)
{
}

SigningKey SigningKey::from_pem(const QString& path)
{
    SigningKey key;
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file)
        throw std::runtime_error("cannot open key");
    key.m_key.reset(PEM_read_PrivateKey(file, nullptr, nullptr, nullptr), EVP_PKEY_free);
    std::fclose(file);
    return key;
}

QString SigningKey::public_base64() const
{
    unsigned char raw[32];
    size_t length = sizeof raw;
    EVP_PKEY_get_raw_public_key(m_key.get(), raw, &length);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(raw), int(length)).toBase64());
}

QByteArray SigningKey::sign(const QByteArray& message) const
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char signature[64];
    size_t length = sizeof signature;
    EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, m_key.get());
    EVP_DigestSign(ctx.get(), signature, &length, reinterpret_cast<const unsigned char*>(message.constData()),
        size_t(message.size()));
    return QByteArray(reinterpret_cast<const char*>(signature), int(length)).toBase64();
}

void write_zip(const QString& path, const QList<ZipEntry>& entries)
{
    int error = 0;
    zip_t* archive = zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const ZipEntry& entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        if (entry.name.endsWith(QLatin1Char('/'))) {
            zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // libzip keeps the pointer until zip_close, so the bytes are copied into a buffer it frees;
        // it takes no empty buffer (and would never free it), so an empty entry has none
        void* copy = nullptr;
        if (!entry.data.isEmpty()) {
            copy = std::malloc(size_t(entry.data.size()));
            std::memcpy(copy, entry.data.constData(), size_t(entry.data.size()));
        }
        zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(entry.data.size()), copy != nullptr);
        const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0)
            zip_source_free(source);
        ASSERT_GE(index, 0) << zip_strerror(archive);
        if (entry.stored)
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
        if (entry.symlink)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (0120777u) << 16);
        if (entry.encrypted) {
            ASSERT_EQ(zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, "geheim"), 0);
        }
    }
    ASSERT_EQ(zip_close(archive), 0);
}

namespace {

// the little-endian 32-bit field at `at`, read byte by byte (GCC's bounds check warns on an
// unaligned read from the array's data, which may be the shared empty array as far as it knows)
quint32 field32(const QByteArray& bytes, qsizetype at)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

// Finds the local and central headers of the stored entry whose data follows its local header
// and writes the value there, four bytes wide or, for a 16-bit field, two.
void patch_headers(const QString& zip_path, const QByteArray& entry_data, int local_offset, int central_offset,
    quint32 value, int width = 4)
{
    QByteArray bytes = read_file(zip_path);
    const qsizetype data_at = bytes.indexOf(entry_data);
    ASSERT_GE(data_at, 0);
    qsizetype local = bytes.lastIndexOf(QByteArray("PK\x03\x04", 4), data_at);
    ASSERT_GE(local, 0);
    const quint32 crc = field32(bytes, local + 14);
    const auto put = [&](qsizetype at) {
        if (width == 2)
            qToLittleEndian<quint16>(quint16(value), bytes.data() + at);
        else
            qToLittleEndian<quint32>(value, bytes.data() + at);
    };
    put(local + local_offset);
    qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
    bool patched = false;
    while (central >= 0) {
        if (field32(bytes, central + 16) == crc && field32(bytes, central + 42) == quint32(local)) {
            put(central + central_offset);
            patched = true;
        }
        central = bytes.indexOf(QByteArray("PK\x01\x02", 4), central + 4);
    }
    ASSERT_TRUE(patched);
    write_file(zip_path, bytes);
}

} // namespace

void corrupt_crc(const QString& zip_path, const QByteArray& entry_data)
{
    const quint32 wrong
        = quint32(QCryptographicHash::hash(entry_data, QCryptographicHash::Md5).left(4).toHex().toUInt(nullptr, 16));
    patch_headers(zip_path, entry_data, 14, 16, wrong);
}

void set_declared_size(const QString& zip_path, const QByteArray& entry_data, quint32 declared)
{
    patch_headers(zip_path, entry_data, 22, 24, declared);
}

void set_compression_method(const QString& zip_path, const QByteArray& entry_data, quint16 method)
{
    patch_headers(zip_path, entry_data, 8, 10, method, 2);
}

void replace_bytes(const QString& zip_path, const QByteArray& before, const QByteArray& after, int count)
{
    QByteArray bytes = read_file(zip_path);
    ASSERT_EQ(before.size(), after.size());
    for (int n = 0; n < count || count < 0; ++n) {
        const qsizetype at = bytes.indexOf(before);
        if (at < 0) {
            ASSERT_LT(count, 0) << "found only " << n;
            break;
        }
        bytes.replace(at, before.size(), after);
    }
    write_file(zip_path, bytes);
}

Json manifest_for(const QString& zip_path, const QString& version)
{
    Json manifest = Json::object();
    manifest["schema"] = 1;
    manifest["version"] = jstr(version);
    manifest["minimum_updater"] = "0.80";
    manifest["url"] = jstr(update::BASE_URL + QStringLiteral("release.zip"));
    manifest["sha256"] = jstr(update::sha256(zip_path));
    manifest["size"] = QFileInfo(zip_path).size();
    manifest["notes"] = "Neue Version";
    return manifest;
}

Json write_package(const QString& zip_path, const QString& version, const QMap<QString, QByteArray>& files)
{
    QList<ZipEntry> entries;
    entries << ZipEntry { QStringLiteral("TARVO-Spielbericht/"), {} };
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        entries << ZipEntry { QStringLiteral("TARVO-Spielbericht/") + it.key(), it.value() };
    entries << ZipEntry { QStringLiteral("TARVO-Spielbericht/update-files.json"),
        json_file_text(inventory_of(version, files)) };
    write_zip(zip_path, entries);
    return manifest_for(zip_path, version);
}

} // namespace tarvo::test
