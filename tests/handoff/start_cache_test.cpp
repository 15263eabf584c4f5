// Firefox's kept start-up caches: what is taken from a profile, what goes into a fresh one, and
// what is refused (the caches as files; a real Firefox makes and takes them in the browser tests).
#include "handoff/start_cache.h"
#include "test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace tarvo::handoff;
using tarvo::test::read_file;
using tarvo::test::write_file;

namespace {

const QString PROGRAM = QStringLiteral("/usr/lib/firefox-esr/firefox-esr");
const QString COMPATIBILITY = QStringLiteral("[Compatibility]\nLastVersion=153.9.0_20261202012535/20261202012535\n");

// The caches Firefox writes, and beside them what a used profile holds and must never be taken.
const std::pair<const char*, const char*> PROFILE_FILES[] = {
    { "compatibility.ini", "" }, // COMPATIBILITY
    { "startupCache/scriptCache.bin", "compiled scripts" },
    { "startupCache/scriptCache-child.bin", "compiled scripts of the content processes" },
    { "startupCache/urlCache.bin", "own files" },
    { "startupCache/startupCache.8.little", "start-up data" },
    { "startupCache/webext.sc.lz4", "extension data" },
    { "places.sqlite", "built-in bookmarks" },
    { "places.sqlite-wal", "their log" },
    { "favicons.sqlite", "their icons" },
    { "favicons.sqlite-wal", "" }, // an empty log
    { "extensions.json", "{\"schemaVersion\": 37, \"addons\": []}" },
    { "addonStartup.json.lz4", "mozLz40 add-on record" },
    { "cookies.sqlite", "cookies" },
    { "formhistory.sqlite", "form history" },
    { "sessionstore.jsonlz4", "open tabs" },
    { "logins.json", "logins" },
    { "cache2/entries/ABC", "a page" },
    { "startupCache/notes.txt", "not a cache" },
};

const QStringList KEPT
    = { QStringLiteral("addonStartup.json.lz4"), QStringLiteral("compatibility.ini"), QStringLiteral("extensions.json"),
          QStringLiteral("favicons.sqlite"), QStringLiteral("files.json"), QStringLiteral("places.sqlite"),
          QStringLiteral("places.sqlite-wal"), QStringLiteral("startupCache/scriptCache-child.bin"),
          QStringLiteral("startupCache/scriptCache.bin"), QStringLiteral("startupCache/startupCache.8.little"),
          QStringLiteral("startupCache/urlCache.bin"), QStringLiteral("startupCache/webext.sc.lz4") };

void fill_profile(const QString& profile)
{
    for (const auto& [name, text] : PROFILE_FILES)
        write_file(QDir(profile).filePath(QString::fromUtf8(name)),
            QByteArray(name) == "compatibility.ini" ? COMPATIBILITY.toUtf8() : QByteArray(text));
}

// Every file below the folder, by its path in it, sorted.
QStringList files_in(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

TEST(StartCache, OnlyTheCachesOfAStartedFirefoxAreKeptAndSeeded)
{
    QTemporaryDir used, data, fresh;
    const QString folder = start_cache_folder(data.path());
    EXPECT_EQ(folder, QDir(data.path()).filePath(QStringLiteral("Cache/Firefox-Start")));
    const StartCache cache(folder, PROGRAM);

    // until Firefox has written every one of them, there is nothing to keep
    fill_profile(used.path());
    QFile::remove(QDir(used.path()).filePath(QStringLiteral("startupCache/urlCache.bin")));
    EXPECT_FALSE(StartCache::written(used.path()));
    EXPECT_FALSE(cache.keep(used.path()));
    EXPECT_FALSE(QDir(folder).exists());

    fill_profile(used.path());
    EXPECT_TRUE(StartCache::written(used.path()));
    ASSERT_TRUE(cache.keep(used.path()));
    EXPECT_EQ(files_in(folder), KEPT);
    EXPECT_EQ(files_in(data.path()).size(), KEPT.size()); // nothing beside the kept set

    write_file(QDir(fresh.path()).filePath(QStringLiteral("user.js")), "user_pref(\"browser.startup.page\", 0);\n");
    ASSERT_TRUE(cache.seed(fresh.path()));
    QStringList seeded = KEPT;
    seeded.removeAll(QStringLiteral("files.json"));
    for (const QString& file : seeded)
        EXPECT_EQ(read_file(QDir(fresh.path()).filePath(file)), read_file(QDir(used.path()).filePath(file)));
    seeded.append(QStringLiteral("user.js"));
    seeded.sort();
    EXPECT_EQ(files_in(fresh.path()), seeded);
    // the kept add-on register is taken as this Firefox's own, after the profile's own preferences
    EXPECT_EQ(read_file(QDir(fresh.path()).filePath(QStringLiteral("user.js"))),
        QByteArray("user_pref(\"browser.startup.page\", 0);\n"
                   "user_pref(\"extensions.lastAppVersion\", \"153.9.0\");\n"
                   "user_pref(\"extensions.lastPlatformVersion\", \"153.9.0\");\n"
                   "user_pref(\"extensions.lastAppBuildId\", \"20261202012535\");\n"
                   "user_pref(\"extensions.databaseSchema\", 37);\n"));

    // the Firefox that starts on them keeps its record when it is the one that made them
    EXPECT_TRUE(cache.taken(fresh.path()));
    write_file(QDir(fresh.path()).filePath(QStringLiteral("compatibility.ini")),
        QByteArray("[Compatibility]\nLastVersion=154.0_20270101000000/20270101000000\n"));
    EXPECT_FALSE(cache.taken(fresh.path()));

    cache.forget();
    EXPECT_FALSE(QDir(folder).exists());
    EXPECT_TRUE(files_in(data.path()).isEmpty());
    QTemporaryDir again;
    EXPECT_FALSE(cache.seed(again.path()));
}

// A kept set that is broken or not this program's goes into no profile.
TEST(StartCache, ABrokenOrForeignSetIsNotSeeded)
{
    const std::pair<const char*, std::function<void(const QString& folder)>> cases[] = {
        { "a cache file cut short",
            [](const QString& folder) {
                write_file(QDir(folder).filePath(QStringLiteral("startupCache/scriptCache.bin")), "compiled");
            } },
        { "a cache file missing",
            [](const QString& folder) {
                QFile::remove(QDir(folder).filePath(QStringLiteral("startupCache/urlCache.bin")));
            } },
        { "no list",
            [](const QString& folder) { QFile::remove(QDir(folder).filePath(QStringLiteral("files.json"))); } },
        { "a list that is no JSON",
            [](const QString& folder) { write_file(QDir(folder).filePath(QStringLiteral("files.json")), "{files"); } },
        { "another program's",
            [](const QString& folder) {
                const QString list = QDir(folder).filePath(QStringLiteral("files.json"));
                write_file(list, read_file(list).replace("firefox-esr/firefox-esr", "firefox/firefox"));
            } },
        { "a list that names a file of no cache",
            [](const QString& folder) {
                write_file(QDir(folder).filePath(QStringLiteral("cookies.sqlite")), "cookies");
                const QString list = QDir(folder).filePath(QStringLiteral("files.json"));
                write_file(list, read_file(list).replace("\"files\": {", "\"files\": {\n    \"cookies.sqlite\": 7,"));
            } },
    };
    for (const auto& [what, spoil] : cases) {
        SCOPED_TRACE(what);
        QTemporaryDir used, data, fresh;
        fill_profile(used.path());
        const StartCache cache(start_cache_folder(data.path()), PROGRAM);
        ASSERT_TRUE(cache.keep(used.path()));
        spoil(start_cache_folder(data.path()));
        EXPECT_FALSE(cache.seed(fresh.path()));
        EXPECT_TRUE(files_in(fresh.path()).isEmpty());
    }
}

// The add-on register goes into a profile only whole and with what tells Firefox it is its own;
// without them Firefox reads its add-ons anew, and the rest of the set is seeded all the same.
TEST(StartCache, TheAddOnRegisterIsSeededOnlyWholeAndKnown)
{
    const std::pair<const char*, std::function<void(const QString& profile)>> cases[] = {
        { "no start-up record of the add-ons",
            [](const QString& profile) {
                QFile::remove(QDir(profile).filePath(QStringLiteral("addonStartup.json.lz4")));
            } },
        { "a register without its schema",
            [](const QString& profile) {
                write_file(QDir(profile).filePath(QStringLiteral("extensions.json")), "{\"addons\": []}");
            } },
        { "a register that is no JSON",
            [](const QString& profile) {
                write_file(QDir(profile).filePath(QStringLiteral("extensions.json")), "{add");
            } },
        { "a compatibility record without the version",
            [](const QString& profile) {
                write_file(QDir(profile).filePath(QStringLiteral("compatibility.ini")), "[Compatibility]\n");
            } },
    };
    for (const auto& [what, spoil] : cases) {
        SCOPED_TRACE(what);
        QTemporaryDir used, data, fresh;
        fill_profile(used.path());
        spoil(used.path());
        const StartCache cache(start_cache_folder(data.path()), PROGRAM);
        ASSERT_TRUE(cache.keep(used.path()));
        ASSERT_TRUE(cache.seed(fresh.path()));
        const QStringList seeded = files_in(fresh.path());
        EXPECT_FALSE(seeded.contains(QStringLiteral("extensions.json")));
        EXPECT_FALSE(seeded.contains(QStringLiteral("addonStartup.json.lz4")));
        EXPECT_FALSE(seeded.contains(QStringLiteral("user.js")));
        EXPECT_TRUE(seeded.contains(QStringLiteral("startupCache/scriptCache.bin")));
    }
}

} // namespace
