#include "release_tools.h"

#include "core/errors.h"
#include "core/files.h"
#include "update_core/address.h"
#include "update_core/archive_errors.h"
#include "update_core/constants.h"
#include "update_core/download.h"
#include "update_core/file_steps.h"
#include "update_core/inventory.h"
#include "update_core/manifest.h"
#include "update_core/package_paths.h"
#include "update_core/signature.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace tarvo::release {

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

[[noreturn]] void fail(const QString& message)
{
    throw OperationError(message);
}

Key read_private_key(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(QStringLiteral("„%1“ konnte nicht gelesen werden.").arg(path), file.errorString());
    const QByteArray pem = file.readAll();
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), BIO_free);
    Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        fail(QStringLiteral("„%1“ ist kein privater Ed25519-Schlüssel.").arg(path));
    return key;
}

QString raw_public_base64(EVP_PKEY* key)
{
    unsigned char raw[32];
    size_t length = sizeof raw;
    if (EVP_PKEY_get_raw_public_key(key, raw, &length) != 1 || length != 32)
        fail(QStringLiteral("Der öffentliche Schlüssel konnte nicht gelesen werden."));
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(raw), 32).toBase64());
}

void write_new_file(const QString& path, const QByteArray& data, QFileDevice::Permissions permissions)
{
    QFile file(path);
    // permissions are set on the empty file, so the secret is never readable by others
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !file.setPermissions(permissions)
        || file.write(data) != data.size())
        throw PlatformError(QStringLiteral("„%1“ konnte nicht geschrieben werden.").arg(path), file.errorString());
    files::flush_to_disk(file);
}

QByteArray read_all(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(QStringLiteral("„%1“ konnte nicht gelesen werden.").arg(path), file.errorString());
    return file.readAll();
}

} // namespace

QString keygen(const QString& folder)
{
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("Der Ordner „%1“ konnte nicht angelegt werden.").arg(folder));
    Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free);
    if (!key)
        fail(QStringLiteral("Der Schlüssel konnte nicht erzeugt werden."));
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    const QString public_key = raw_public_base64(key.get());
    write_new_file(QDir(folder).filePath(QStringLiteral("private-key.pem")), QByteArray(data, int(length)),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    write_new_file(QDir(folder).filePath(QStringLiteral("public-key.txt")), public_key.toLatin1() + "\n",
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return public_key;
}

QString public_key_of(const QString& private_key_file)
{
    return raw_public_base64(read_private_key(private_key_file).get());
}

Json pack(const QString& install_folder, const QString& version, const QString& zip_path)
{
    update::version_tuple(version);
    const QDir root(QFileInfo(install_folder).absoluteFilePath());
    std::vector<std::string> paths;
    QDirIterator it(
        root.path(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (files::is_link_or_junction(file))
            fail(QStringLiteral("Verknüpfungen gehören nicht ins Paket: ") + root.relativeFilePath(file));
        const QString relative = update::managed_path(root.relativeFilePath(file));
        if (relative != update::INVENTORY)
            paths.push_back(relative.toStdString());
    }
    std::sort(paths.begin(), paths.end());
    Json files = Json::object();
    for (const std::string& path : paths)
        files[path] = jstr(update::sha256(root.filePath(QString::fromStdString(path))));
    Json listed = Json::object();
    listed["schema"] = 1;
    listed["version"] = jstr(version);
    listed["files"] = files;
    update::atomic_json(root.filePath(update::INVENTORY), listed);
    // the installer's own rules: managed paths, no case-folded twins, the required files present
    update::inventory(install_folder);

    zip_error_t error;
    zip_error_init(&error);
    // libzip takes UTF-8 file names on every system, on Windows too (not the ANSI code page)
    zip_source_t* target = zip_source_file_create(zip_path.toUtf8().constData(), 0, -1, &error);
    zip_t* archive = target ? zip_open_from_source(target, ZIP_CREATE | ZIP_EXCL, &error) : nullptr;
    if (!archive) {
        zip_source_free(target);
        const bool exists = zip_error_code_zip(&error) == ZIP_ER_EXISTS;
        const QString text = update::archive_system_text(&error);
        zip_error_fini(&error);
        if (exists)
            fail(QStringLiteral("Das Paket „%1“ existiert schon.").arg(zip_path));
        throw PlatformError(QStringLiteral("Das Paket „%1“ konnte nicht angelegt werden.").arg(zip_path), text);
    }
    zip_error_fini(&error);
    paths.push_back(update::INVENTORY.toStdString());
    zip_dir_add(archive, "TARVO-Spielbericht/", ZIP_FL_ENC_UTF_8);
    for (const std::string& path : paths) {
        const QByteArray source = root.filePath(QString::fromStdString(path)).toUtf8();
        zip_source_t* data = zip_source_file(archive, source.constData(), 0, -1);
        const std::string name = "TARVO-Spielbericht/" + path;
        const zip_int64_t index = data ? zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            const QString text = update::archive_system_text(zip_get_error(archive));
            zip_source_free(data);
            zip_discard(archive);
            QFile::remove(zip_path);
            throw PlatformError(
                QStringLiteral("„%1“ konnte nicht ins Paket aufgenommen werden.").arg(QString::fromStdString(path)),
                text);
        }
        // the programs keep their execute right in the package
        const bool program = QFileInfo(QString::fromUtf8(source)).permissions() & QFileDevice::ExeOwner;
        zip_file_set_external_attributes(
            archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (program ? 0100755u : 0100644u) << 16);
    }
    // the files are read only now, while the archive is written
    if (zip_close(archive) != 0) {
        const QString text = update::archive_system_text(zip_get_error(archive));
        zip_discard(archive);
        QFile::remove(zip_path);
        throw PlatformError(QStringLiteral("Das Paket „%1“ konnte nicht geschrieben werden.").arg(zip_path), text);
    }
    return listed;
}

QString sign(const SignRequest& request)
{
    const Key key = read_private_key(request.private_key);
    const QString notes = QString::fromUtf8(read_all(request.notes_file));
    Json manifest = Json::object();
    manifest["schema"] = 1;
    manifest["version"] = jstr(request.version);
    manifest["minimum_updater"] = jstr(request.minimum_updater);
    manifest["url"] = jstr(request.url);
    manifest["sha256"] = jstr(update::sha256(request.package));
    manifest["size"] = QFileInfo(request.package).size();
    manifest["notes"] = jstr(notes);
    const QByteArray bytes = json_file_text(manifest);
    // the program reads at most this many bytes of the manifest and refuses anything longer
    if (bytes.size() > update::MANIFEST_LIMIT)
        fail(QStringLiteral("„update.json“ würde größer als %1 Bytes; bitte die Versionsbeschreibung kürzen.")
                 .arg(update::MANIFEST_LIMIT));

    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char signature[64];
    size_t length = sizeof signature;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestSign(ctx.get(), signature, &length, reinterpret_cast<const unsigned char*>(bytes.constData()),
               size_t(bytes.size()))
            != 1)
        fail(QStringLiteral("Die Signatur konnte nicht erzeugt werden."));
    const QByteArray signature_text
        = QByteArray(reinterpret_cast<const char*>(signature), int(length)).toBase64() + "\n";
    const QString public_key = raw_public_base64(key.get());
    // exactly what the program will check, before anything is written
    update::verify_manifest(bytes, signature_text, public_key);

    if (!QDir().mkpath(request.out_folder))
        fail(QStringLiteral("Der Ordner „%1“ konnte nicht angelegt werden.").arg(request.out_folder));
    const auto everyone
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    write_new_file(QDir(request.out_folder).filePath(QStringLiteral("update.json")), bytes, everyone);
    write_new_file(QDir(request.out_folder).filePath(QStringLiteral("update.json.sig")), signature_text, everyone);
    return public_key;
}

} // namespace tarvo::release
