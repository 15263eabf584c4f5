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
    { "cookies.sqlite", "cookies" },
    { "formhistory.sqlite", "form history" },
    { "sessionstore.jsonlz4", "open tabs" },
    { "logins.json", "logins" },
    { "cache2/entries/ABC", "a page" },
    { "startupCache/notes.txt", "not a cache" },
};

const QStringList KEPT = { QStringLiteral("compatibility.ini"), QStringLiteral("favicons.sqlite"),
    QStringLiteral("files.json"), QStringLiteral("places.sqlite"), QStringLiteral("places.sqlite-wal"),
    QStringLiteral("startupCache/scriptCache-child.bin"), QStringLiteral("startupCache/scriptCache.bin"),
    QStringLiteral("startupCache/startupCache.8.little"), QStringLiteral("startupCache/urlCache.bin"),
    QStringLiteral("startupCache/webext.sc.lz4") };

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

    ASSERT_TRUE(cache.seed(fresh.path()));
    QStringList seeded = KEPT;
    seeded.removeAll(QStringLiteral("files.json"));
    EXPECT_EQ(files_in(fresh.path()), seeded);
    for (const QString& file : seeded)
        EXPECT_EQ(read_file(QDir(fresh.path()).filePath(file)), read_file(QDir(used.path()).filePath(file)));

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
        const StartCache cache(start_cache_folder(data.path()), PROGRAM);
        fill_profile(used.path());
        ASSERT_TRUE(cache.keep(used.path()));
        spoil(start_cache_folder(data.path()));
        EXPECT_FALSE(cache.seed(fresh.path()));
        EXPECT_TRUE(files_in(fresh.path()).isEmpty());
    }
}

} // namespace
