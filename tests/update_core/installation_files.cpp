/*
 * Makes small fake installations: a handful of text files under the real program names, plus an
 * inventory with the SHA-256 of each. The flavour goes into every content, so "old" and "new"
 * share their paths but differ in bytes and hashes.
 */
#include "installation_files.h"

#include "test_support.h"
#include "update_core/constants.h"

#include <QCryptographicHash>
#include <QDir>

namespace tarvo::test {

QString sha256_hex(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

QMap<QString, QByteArray> program_files(const QString& flavour)
{
    const QByteArray tag = flavour.toUtf8();
    return {
        { update::APP_EXE, "main program " + tag },
        { update::HELPER_EXE, "helper program " + tag },
        { QString::fromUtf8(update::CORE_RUNTIME_FILE), "runtime " + tag },
        { QStringLiteral("_internal/data/strings.txt"), "strings " + tag },
        { QStringLiteral("README.md"), "# readme " + tag },
    };
}

Json inventory_of(const QString& version, const QMap<QString, QByteArray>& files)
{
    Json map = Json::object();
    map["schema"] = 1;
    map["version"] = jstr(version);
    Json listed = Json::object();
    // The inventory does not list itself, since it cannot contain its own hash.
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        listed[it.key().toStdString()] = jstr(sha256_hex(it.value()));
    map["files"] = listed;
    return map;
}

void write_installation(const QString& folder, const QString& version, const QMap<QString, QByteArray>& files)
{
    // Files already in the folder but not in this map stay there, unlisted; writing a second
    // version over a first replaces only shared paths and the inventory.
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        write_file(QDir(folder).filePath(it.key()), it.value());
    write_file(QDir(folder).filePath(update::INVENTORY), json_file_text(inventory_of(version, files)));
}

} // namespace tarvo::test
