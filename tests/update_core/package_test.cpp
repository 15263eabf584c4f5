// Package paths, inventories and extraction against archives built at run time.
#include "fixtures.h"
#include "test_support.h"
#include "update_core/constants.h"
#include "update_core/extract.h"
#include "update_core/inventory.h"
#include "update_core/package_paths.h"

#include "core/errors.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace tarvo;

namespace {

using test::outcome;

const QString UNSAFE = QStringLiteral("Unsicherer Dateipfad im Updatepaket.");
const QString INVALID_PATH = QStringLiteral("Ungültiger Dateipfad im Updatepaket.");
const QString USER_DATA = QStringLiteral("Nutzerdaten dürfen nicht im Update enthalten sein.");

} // namespace

TEST(PackagePaths, SafeAndManaged)
{
    struct Case {
        QString path;
        QString message;
    };
    const QString unexpected = QStringLiteral("Das Update enthält unerwartete Dateien: ");
    const Case cases[] = {
        { QStringLiteral("_internal/lib/a.dll"), {} },
        { update::APP_EXE, {} },
        { update::HELPER_EXE, {} },
        { QStringLiteral("README.md"), {} },
        { QStringLiteral("Anleitung.html"), {} },
        { QStringLiteral("UPDATE.txt"), {} },
        { update::INVENTORY, {} },
        { QStringLiteral("_internal/CONSOLE"), {} },
        { QStringLiteral("_internal/../settings.json"), UNSAFE },
        { QStringLiteral("/_internal/a"), UNSAFE },
        { QStringLiteral("_internal//a"), UNSAFE },
        { QStringLiteral("_internal/a/"), UNSAFE },
        { QStringLiteral("_internal/./a"), UNSAFE },
        { QStringLiteral(""), UNSAFE },
        { QStringLiteral("_internal/a."), UNSAFE },
        { QStringLiteral("_internal/a "), UNSAFE },
        { QStringLiteral("_internal/aux.dll"), UNSAFE },
        { QStringLiteral("_internal/NUL"), UNSAFE },
        { QStringLiteral("_internal/com1.txt"), UNSAFE },
        { QStringLiteral("_internal/Lpt9"), UNSAFE },
        { QStringLiteral("_internal\\a.dll"), INVALID_PATH },
        { QStringLiteral("C:/a.dll"), INVALID_PATH },
        { QStringLiteral("_internal/a:b"), INVALID_PATH },
        { QStringLiteral("_internal/") + QString(220, QLatin1Char('x')), {} },
        { QStringLiteral("_internal/") + QString(221, QLatin1Char('x')), INVALID_PATH },
        { QStringLiteral("Extra.txt"), unexpected + QStringLiteral("Extra.txt") },
        { QStringLiteral("readme.md"), unexpected + QStringLiteral("readme.md") },
        { QStringLiteral("_Internal/a"), unexpected + QStringLiteral("_Internal/a") },
        { QStringLiteral("_internal/Settings.JSON"), USER_DATA },
        { QStringLiteral("history.json"), USER_DATA },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(outcome([&] { update::managed_path(c.path); }), c.message);
    }
}

TEST(PackagePaths, InventoryRules)
{
    QTemporaryDir dir;
    const QString invalid = QStringLiteral("Ungültiges Dateiverzeichnis.");
    const QString bad_entry = QStringLiteral("Ungültiger oder doppelter Programmeintrag.");
    const QString digest = test::sha256_hex("x");
    struct Case {
        const char* label;
        std::function<void(Json&)> change;
        QString message;
    };
    const Case cases[] = {
        { "valid", [](Json&) {}, {} },
        { "schema 2", [](Json& m) { m["schema"] = 2; }, invalid },
        { "files list", [](Json& m) { m["files"] = Json::array(); }, invalid },
        { "version bad", [](Json& m) { m["version"] = "x"; }, QStringLiteral("Ungültige Versionsnummer.") },
        { "lists itself", [&](Json& m) { m["files"]["update-files.json"] = jstr(digest); }, bad_entry },
        { "case-folded twin", [&](Json& m) { m["files"]["README.MD"] = jstr(digest); },
            QStringLiteral("Das Update enthält unerwartete Dateien: README.MD") },
        { "twin below _internal", [&](Json& m) { m["files"]["_internal/DATA/strings.txt"] = jstr(digest); },
            bad_entry },
        { "digest in capitals", [&](Json& m) { m["files"]["README.md"] = jstr(digest.toUpper()); }, bad_entry },
        { "path written twice", [&](Json& m) { m["files"]["_internal/zz-doubled"] = jstr(digest); }, bad_entry },
        { "helper missing", [](Json& m) { m["files"].erase(update::HELPER_EXE.toStdString()); },
            QStringLiteral("Updatepaket ist unvollständig.") },
        { "runtime missing", [](Json& m) { m["files"].erase(std::string(update::CORE_RUNTIME_FILE)); },
            QStringLiteral("Updatepaket ist unvollständig.") },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Json map = test::inventory_of(QStringLiteral("0.88"), test::program_files(QStringLiteral("new")));
        c.change(map);
        const QString folder = dir.filePath(QString::number(n++));
        // a JSON map cannot hold a key twice, so the doubled path is made in the text
        const QByteArray text = json_file_text(map).replace("_internal/zz-doubled", "README.md");
        test::write_file(QDir(folder).filePath(update::INVENTORY), text);
        EXPECT_EQ(outcome([&] { update::inventory(folder); }), c.message);
    }
    EXPECT_TRUE(
        outcome([&] { update::inventory(dir.filePath(QStringLiteral("none"))); }).startsWith(QStringLiteral("„")));
}

TEST(Extract, ArchiveTable)
{
    QTemporaryDir dir;
    const QString prefix = QStringLiteral("TARVO-Spielbericht/");
    const auto files = test::program_files(QStringLiteral("new"));
    const QByteArray inventory_text = json_file_text(test::inventory_of(QStringLiteral("0.88"), files));
    // the entries of a correct package; each case changes them
    QList<test::ZipEntry> good;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        good << test::ZipEntry { prefix + it.key(), it.value() };
    good << test::ZipEntry { prefix + update::INVENTORY, inventory_text };
    const auto with = [&](const test::ZipEntry& extra) { return QList<test::ZipEntry>(good) << extra; };
    const auto changed = [&](const QString& path, const QByteArray& data) {
        QList<test::ZipEntry> entries = good;
        for (auto& e : entries)
            if (e.name == prefix + path)
                e.data = data;
        return entries;
    };
    const auto inventory_with = [&](const std::function<void(Json&)>& change) {
        Json map = test::inventory_of(QStringLiteral("0.88"), files);
        change(map);
        QList<test::ZipEntry> entries = good;
        entries.last().data = json_file_text(map);
        return entries;
    };
    const QString inadmissible = QStringLiteral("Unzulässiger Archiveintrag.");
    const QString content = QStringLiteral("Paketinhalt stimmt nicht mit dem Dateiverzeichnis überein.");
    QList<test::ZipEntry> many;
    for (int i = 0; i < 12001; ++i)
        many << test::ZipEntry { prefix + QStringLiteral("_internal/f%1").arg(i), {} };
    QList<test::ZipEntry> without_inventory = good;
    without_inventory.removeLast();
    QList<test::ZipEntry> twins = good;
    twins << test::ZipEntry { prefix + QStringLiteral("_internal/twin-a.dll"), "a" }
          << test::ZipEntry { prefix + QStringLiteral("_internal/twin-b.dll"), "b" };

    struct Case {
        const char* label;
        QList<test::ZipEntry> entries;
        QString message; // "" for success, a prefix for platform texts
        std::function<void(const QString& zip)> damage = {};
    };
    const Case cases[] = {
        { "valid", good, {} },
        { "valid with folder entries", with({ prefix + QStringLiteral("_internal/sub/"), {} }), {} },
        { "traversal", with({ prefix + QStringLiteral("_internal/../settings.json"), "x" }), UNSAFE },
        { "doubled slash", with({ prefix + QStringLiteral("/x"), "x" }), UNSAFE },
        { "trailing full stop", with({ prefix + QStringLiteral("_internal/a."), "x" }), UNSAFE },
        { "device name", with({ prefix + QStringLiteral("_internal/aux.dll"), "x" }), UNSAFE },
        { "folder traversal", with({ prefix + QStringLiteral("_internal/../"), {} }), UNSAFE },
        { "backslash", with({ prefix + QStringLiteral("_internal\\a.dll"), "x" }), INVALID_PATH },
        { "colon", with({ prefix + QStringLiteral("_internal/a:b"), "x" }), INVALID_PATH },
        { "user data", with({ prefix + QStringLiteral("_internal/Settings.JSON"), "x" }), USER_DATA },
        { "unexpected top-level file", with({ prefix + QStringLiteral("Extra.txt"), "x" }),
            QStringLiteral("Das Update enthält unerwartete Dateien: Extra.txt") },
        { "lower-case readme", with({ prefix + QStringLiteral("readme.md"), "x" }),
            QStringLiteral("Das Update enthält unerwartete Dateien: readme.md") },
        { "outside the program folder", with({ QStringLiteral("other/a.dll"), "x" }),
            QStringLiteral("Unerwartete Archivstruktur.") },
        { "case-folded duplicate", with({ prefix + QStringLiteral("_internal/DATA/Strings.txt"), "x" }), inadmissible },
        { "symbolic link", with({ prefix + QStringLiteral("_internal/link"), "/etc/passwd", true }), inadmissible },
        { "encrypted", with({ prefix + QStringLiteral("_internal/secret"), "x", false, true }), inadmissible },
        { "12001 entries", many, QStringLiteral("Zu viele Dateien im Update.") },
        { "crc mismatch", changed(QStringLiteral("README.md"), QByteArray("stored text for crc")),
            QStringLiteral("Beschädigte Programmdatei: README.md"),
            [](const QString& zip) { test::corrupt_crc(zip, "stored text for crc"); } },
        { "data longer than declared",
            changed(QStringLiteral("README.md"), QByteArray("stored text, longer than declared")),
            QStringLiteral("Beschädigte Programmdatei: README.md"),
            [](const QString& zip) { test::set_declared_size(zip, "stored text, longer than declared", 6); } },
        { "inventory missing", without_inventory, QStringLiteral("„") },
        { "file not listed", with({ prefix + QStringLiteral("_internal/unlisted.dll"), "x" }), content },
        { "listed file missing",
            inventory_with([](Json& m) { m["files"]["_internal/more.dll"] = std::string(64, '0'); }), content },
        { "wrong digest", inventory_with([](Json& m) { m["files"]["README.md"] = std::string(64, '0'); }),
            QStringLiteral("Beschädigte Programmdatei: README.md") },
        { "wrong version", inventory_with([](Json& m) { m["version"] = "0.89"; }),
            QStringLiteral("Paketversion stimmt nicht mit der Ankündigung überein.") },
        // what libzip itself refuses gets a German sentence, never libzip's English text
        { "one file name twice", twins, inadmissible,
            [](const QString& zip) { test::replace_bytes(zip, "twin-b.dll", "twin-a.dll"); } },
        { "not an archive", good, QStringLiteral("Das Updatepaket ist kein ZIP-Archiv oder unvollständig."),
            [](const QString& zip) { test::write_file(zip, "Versionshinweise statt Paket\n"); } },
        { "cut off", good, QStringLiteral("Das Updatepaket ist kein ZIP-Archiv oder unvollständig."),
            [](const QString& zip) { test::write_file(zip, test::read_file(zip).chopped(30)); } },
        { "local header and directory disagree", twins, QStringLiteral("Das Updatepaket ist beschädigt."),
            [](const QString& zip) { test::replace_bytes(zip, "twin-b.dll", "twin-c.dll", 1); } },
        { "unknown compression method", changed(QStringLiteral("README.md"), QByteArray("stored text imploded")),
            QStringLiteral("Unbekanntes Packverfahren im Updatepaket: README.md"),
            [](const QString& zip) { test::set_compression_method(zip, "stored text imploded", 6); } },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // a user name with an umlaut puts one into every path below the data folder
        const QString zip = dir.filePath(QStringLiteral("Müller-p%1.zip").arg(n));
        QList<test::ZipEntry> entries = c.entries;
        for (auto& e : entries)
            e.stored = e.stored || e.data.startsWith("stored text");
        test::write_zip(zip, entries);
        if (c.damage)
            c.damage(zip);
        const Json manifest = test::manifest_for(zip, QStringLiteral("0.88"));
        const QString destination = dir.filePath(QStringLiteral("out%1").arg(n++));
        Json listed;
        const QString result = outcome([&] { listed = update::extract_package(zip, destination, manifest); });
        if (c.message.isEmpty()) {
            EXPECT_EQ(result, QString());
            EXPECT_EQ(listed["version"], "0.88");
            for (auto it = files.cbegin(); it != files.cend(); ++it)
                EXPECT_EQ(test::read_file(QDir(destination).filePath(it.key())), it.value());
        } else {
            EXPECT_TRUE(result.startsWith(c.message)) << result.toStdString();
        }
    }
}

TEST(Extract, SizesAndPackageChecks)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("release.zip"));
    const Json manifest = test::write_package(zip, QStringLiteral("0.88"), test::program_files(QStringLiteral("new")));
    struct Case {
        const char* label;
        std::function<void(Json&)> change;
        QString message;
    };
    const Case cases[] = {
        { "size differs", [](Json& m) { m["size"] = m["size"].get<qint64>() + 1; },
            QStringLiteral("Updatepaket wurde verändert.") },
        { "digest differs", [](Json& m) { m["sha256"] = std::string(64, '0'); },
            QStringLiteral("Updatepaket wurde verändert.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Json changed = manifest;
        c.change(changed);
        EXPECT_EQ(outcome([&] { update::extract_package(zip, dir.filePath(QString::fromUtf8(c.label)), changed); }),
            c.message);
    }
    // an existing destination is never reused
    QDir(dir.path()).mkdir(QStringLiteral("taken"));
    EXPECT_TRUE(outcome([&] {
        update::extract_package(zip, dir.filePath(QStringLiteral("taken")), manifest);
    }).startsWith(QStringLiteral("Der Ordner")));
}

TEST(Extract, DeclaredSizesOverTheLimitBeforeAnyWrite)
{
    QTemporaryDir dir;
    const QString zip = dir.filePath(QStringLiteral("big.zip"));
    QList<test::ZipEntry> entries;
    entries << test::ZipEntry { QStringLiteral("TARVO-Spielbericht/_internal/first.bin"), "stored text small first" };
    entries << test::ZipEntry { QStringLiteral("TARVO-Spielbericht/_internal/big.bin"), "stored text big" };
    for (auto& e : entries)
        e.stored = true;
    test::write_zip(zip, entries);
    // declares 900 MiB for the second entry without storing it
    test::set_declared_size(zip, "stored text big", 943718400u);
    const QString destination = dir.filePath(QStringLiteral("out"));
    EXPECT_EQ(
        outcome([&] { update::extract_package(zip, destination, test::manifest_for(zip, QStringLiteral("0.88"))); }),
        QStringLiteral("Entpacktes Update ist zu groß."));
    EXPECT_FALSE(QFileInfo::exists(QDir(destination).filePath(QStringLiteral("_internal/first.bin"))));
}
