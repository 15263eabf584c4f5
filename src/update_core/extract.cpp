#include "update_core/extract.h"

#include "core/errors.h"
#include "core/text.h"
#include "update_core/archive_errors.h"
#include "update_core/constants.h"
#include "update_core/download.h"
#include "update_core/inventory.h"
#include "update_core/package_paths.h"
#include "update_core/zip_library.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <memory>
#include <vector>

namespace tarvo::update {

namespace {

const QString PREFIX = QStringLiteral("TARVO-Spielbericht/");
constexpr qsizetype READ_BLOCK = 262144;

struct ZipClose {
    void operator()(zip_t* archive) const { libzip().zip_discard(archive); }
};
struct ZipFileClose {
    void operator()(zip_file_t* file) const { libzip().zip_fclose(file); }
};

struct Entry {
    zip_uint64_t index;
    QString path; // relative to the installation
    zip_uint64_t size; // declared uncompressed size
};

// The Unix mode bits of an entry (upper 16 bits of its external attributes), 0 when not recorded.
zip_uint32_t unix_mode(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (libzip().zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return 0;
    return attributes >> 16;
}

bool is_symlink(zip_t* archive, zip_uint64_t index)
{
    return (unix_mode(archive, index) & 0170000) == 0120000; // S_IFLNK
}

std::unique_ptr<zip_t, ZipClose> open_archive(const QString& package)
{
    zip_error_t error;
    libzip().zip_error_init(&error);
    // libzip takes UTF-8 file names on every system, on Windows too (not the ANSI code page)
    zip_source_t* source = libzip().zip_source_file_create(package.toUtf8().constData(), 0, -1, &error);
    zip_t* archive = source ? libzip().zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!archive) {
        libzip().zip_source_free(source);
        const zip_error_t copy = error;
        libzip().zip_error_fini(&error);
        raise_open_error(&copy);
    }
    libzip().zip_error_fini(&error);
    return std::unique_ptr<zip_t, ZipClose>(archive);
}

// Every entry is checked and every declared size counted before the first byte is written.
std::vector<Entry> checked_entries(zip_t* archive)
{
    const zip_int64_t count = libzip().zip_get_num_entries(archive, 0);
    if (count > MAX_ENTRIES)
        throw InputError(QStringLiteral("Zu viele Dateien im Update."));
    std::vector<Entry> entries;
    QSet<QString> seen;
    zip_uint64_t total = 0;
    for (zip_uint64_t index = 0; index < zip_uint64_t(count); ++index) {
        const char* raw = libzip().zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
        const QString name = QString::fromUtf8(raw ? raw : "");
        if (name.endsWith(QLatin1Char('/'))) {
            QString folder = name;
            while (folder.endsWith(QLatin1Char('/')))
                folder.chop(1);
            safe_relative(folder);
            continue;
        }
        if (!name.startsWith(PREFIX))
            throw InputError(QStringLiteral("Unerwartete Archivstruktur."));
        const QString path = managed_path(name.mid(PREFIX.size()));
        const QString folded = case_folded(path);
        zip_stat_t stat;
        libzip().zip_stat_init(&stat);
        if (seen.contains(folded) || is_symlink(archive, index)
            || libzip().zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)
            || !(stat.valid & ZIP_STAT_ENCRYPTION_METHOD) || stat.encryption_method != ZIP_EM_NONE)
            throw InputError(QStringLiteral("Unzulässiger Archiveintrag."));
        seen.insert(folded);
        total += stat.size;
        if (stat.size > zip_uint64_t(MAX_EXPANDED) || total > zip_uint64_t(MAX_EXPANDED))
            throw InputError(QStringLiteral("Entpacktes Update ist zu groß."));
        entries.push_back({ index, path, stat.size });
    }
    return entries;
}

void write_entry(zip_t* archive, const Entry& entry, const QString& destination)
{
    const QString target = QDir(destination).filePath(entry.path);
    if (!QDir().mkpath(QFileInfo(target).path()))
        throw PlatformError(QStringLiteral("Der Ordner „%1“ konnte nicht angelegt werden.")
                                .arg(QDir::toNativeSeparators(QFileInfo(target).path())));
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw PlatformError(QStringLiteral("„%1“ konnte nicht angelegt werden.").arg(QDir::toNativeSeparators(target)),
            out.errorString());
    const QString damaged = QStringLiteral("Beschädigte Programmdatei: ") + entry.path;
    std::unique_ptr<zip_file_t, ZipFileClose> in(libzip().zip_fopen_index(archive, entry.index, 0));
    if (!in)
        raise_entry_error(libzip().zip_get_error(archive), entry.path);
    QByteArray block(READ_BLOCK, Qt::Uninitialized);
    zip_uint64_t written = 0;
    for (;;) {
        // the reader's CRC-32 check fails the read at the end of damaged data
        const zip_int64_t n = libzip().zip_fread(in.get(), block.data(), zip_uint64_t(block.size()));
        if (n < 0)
            raise_entry_error(libzip().zip_file_get_error(in.get()), entry.path);
        if (n == 0)
            break;
        written += zip_uint64_t(n);
        if (written > entry.size)
            throw InputError(damaged);
        if (out.write(block.constData(), n) != n)
            throw PlatformError(
                QStringLiteral("„%1“ konnte nicht geschrieben werden.").arg(QDir::toNativeSeparators(target)),
                out.errorString());
    }
    if (written != entry.size)
        throw InputError(damaged);
    // the programs keep their execute right where the file system has one (no effect on Windows)
    if (unix_mode(archive, entry.index) & 0100)
        out.setPermissions(out.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup
            | QFileDevice::ExeOther);
    out.close();
}

} // namespace

Json extract_package(const QString& package, const QString& destination, const Json& manifest)
{
    const QFileInfo package_info(package);
    if (!package_info.isFile() || package_info.size() != manifest.at("size").get<qint64>()
        || sha256(package) != qstr(manifest.at("sha256")))
        throw InputError(QStringLiteral("Updatepaket wurde verändert."));
    const QFileInfo target(destination);
    if (target.exists() || !QDir(target.path()).mkdir(target.fileName()))
        throw PlatformError(QStringLiteral("Der Ordner „%1“ konnte nicht neu angelegt werden.")
                                .arg(QDir::toNativeSeparators(destination)));
    auto archive = open_archive(package);
    const std::vector<Entry> entries = checked_entries(archive.get());
    for (const Entry& entry : entries)
        write_entry(archive.get(), entry, destination);

    const Json listed = inventory(destination);
    if (listed["version"] != manifest.at("version"))
        throw InputError(QStringLiteral("Paketversion stimmt nicht mit der Ankündigung überein."));
    QSet<QString> in_package;
    for (const Entry& entry : entries)
        in_package.insert(case_folded(entry.path));
    QSet<QString> in_inventory { case_folded(INVENTORY) };
    for (const auto& item : listed["files"].items())
        in_inventory.insert(case_folded(QString::fromStdString(item.key())));
    if (in_package != in_inventory)
        throw InputError(QStringLiteral("Paketinhalt stimmt nicht mit dem Dateiverzeichnis überein."));
    for (const auto& item : listed["files"].items()) {
        const QString path = QString::fromStdString(item.key());
        if (sha256(QDir(destination).filePath(path)) != qstr(item.value()))
            throw InputError(QStringLiteral("Beschädigte Programmdatei: ") + path);
    }
    return listed;
}

} // namespace tarvo::update
