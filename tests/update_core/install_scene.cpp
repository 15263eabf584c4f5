/*
 * Builds a complete update situation on disk and judges afterwards what state the target folder is
 * in. The constructor writes an old installation, a newer staged one and two user data files, and
 * keeps the expected bytes in memory. The check methods read the disk again and return a text of
 * all differences, so an empty result means success and a failing test prints the paths involved.
 */
#include "install_scene.h"

#include "installation_files.h"
#include "test_support.h"
#include "update_core/constants.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tarvo::test {

namespace {

const QByteArray SETTINGS = "{\n  \"browser\": \"Firefox\"\n}";
const QByteArray HISTORY = "[]";

QByteArray content(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened yields a marker instead of a test failure, so absence can be
    // compared like any other content.
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

} // namespace

// The other paths are built from root, so root must stay the first member declared. The backup
// folder is only named here, not created.
InstallScene::InstallScene(const QString& root_folder)
    : root(root_folder)
    , target(root + QStringLiteral("/Programm"))
    , staged(root + QStringLiteral("/verified"))
    , data(root + QStringLiteral("/Daten"))
    , backup(root + QStringLiteral("/Daten/Update-Sicherungen/0.88-abc"))
{
    old_files = program_files(QStringLiteral("old"));
    // Listed in the 0.87 inventory but absent from 0.88, so it shows what happens to files the new
    // version no longer names.
    old_files[QStringLiteral("_internal/old_only.dll")] = "kept by every update";
    new_files = program_files(QStringLiteral("new"));
    new_files[QStringLiteral("_internal/plugins/added.dll")] = "added by 0.88";
    write_installation(target, QStringLiteral("0.87"), old_files);
    write_installation(staged, QStringLiteral("0.88"), new_files);
    // Read back from disk so that later comparisons are byte for byte.
    old_inventory = read_file(QDir(target).filePath(update::INVENTORY));
    new_inventory = read_file(QDir(staged).filePath(update::INVENTORY));
    write_file(QDir(data).filePath(QStringLiteral("settings.json")), SETTINGS);
    write_file(QDir(data).filePath(QStringLiteral("history.json")), HISTORY);
}

QString InstallScene::differs_from_old() const
{
    QString report;
    for (auto it = old_files.cbegin(); it != old_files.cend(); ++it)
        if (content(QDir(target).filePath(it.key())) != it.value())
            report += it.key() + QStringLiteral(" not old; ");
    if (content(QDir(target).filePath(update::INVENTORY)) != old_inventory)
        report += QStringLiteral("inventory not old; ");
    if (QFileInfo::exists(QDir(target).filePath(QStringLiteral("_internal/plugins/added.dll"))))
        report += QStringLiteral("added file left; ");
    if (content(QDir(data).filePath(QStringLiteral("settings.json"))) != SETTINGS
        || content(QDir(data).filePath(QStringLiteral("history.json"))) != HISTORY)
        report += QStringLiteral("user data changed; ");
    return report;
}

QString InstallScene::differs_from_new() const
{
    QString report;
    for (auto it = new_files.cbegin(); it != new_files.cend(); ++it)
        if (content(QDir(target).filePath(it.key())) != it.value())
            report += it.key() + QStringLiteral(" not new; ");
    if (content(QDir(target).filePath(update::INVENTORY)) != new_inventory)
        report += QStringLiteral("inventory not new; ");
    // new_files does not hold this path, so the loop above cannot notice its loss.
    if (content(QDir(target).filePath(QStringLiteral("_internal/old_only.dll"))) != "kept by every update")
        report += QStringLiteral("unlisted old file touched; ");
    if (content(QDir(data).filePath(QStringLiteral("settings.json"))) != SETTINGS
        || content(QDir(data).filePath(QStringLiteral("history.json"))) != HISTORY)
        report += QStringLiteral("user data changed; ");
    return report;
}

QString InstallScene::each_old_or_new() const
{
    QString report;
    QMap<QString, QByteArray> paths = old_files;
    // Only the keys of this union matter; the values are looked up again below.
    paths.insert(new_files);
    paths[update::INVENTORY] = {};
    for (auto it = paths.cbegin(); it != paths.cend(); ++it) {
        const QByteArray now = content(QDir(target).filePath(it.key()));
        const bool is_inventory = it.key() == update::INVENTORY;
        const QByteArray old_value = is_inventory ? old_inventory : old_files.value(it.key(), "<missing>");
        // added.dll may be "<missing>" or "added by 0.88". old_only.dll has no new content, so its
        // new value falls back to the old one and it must stay unchanged.
        const QByteArray new_value = is_inventory ? new_inventory : new_files.value(it.key(), old_value);
        if (now != old_value && now != new_value)
            report += it.key() + QStringLiteral(" is neither old nor new; ");
    }
    if (content(QDir(data).filePath(QStringLiteral("settings.json"))) != SETTINGS
        || content(QDir(data).filePath(QStringLiteral("history.json"))) != HISTORY)
        report += QStringLiteral("user data changed; ");
    return report;
}

Json InstallScene::journal() const
{
    // Without a journal file the text handed to the parser is "<missing>", which is not JSON.
    return parse_json(content(QDir(backup).filePath(QStringLiteral("update-status.json"))), QStringLiteral("journal"));
}

} // namespace tarvo::test
