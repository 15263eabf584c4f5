#include "handoff/start_cache.h"

#include "core/json_form.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <iterator>
#include <map>

namespace tarvo::handoff {

namespace {

// the record of the kept files: the program that made them and each file's size
const QString LIST = QStringLiteral("files.json");
const QString COMPATIBILITY = QStringLiteral("compatibility.ini");
const QString CACHE_DIR = QStringLiteral("startupCache");

// Firefox's compiled scripts of its parent and content processes, the list of its own files it
// reads at start, and its start-up data (XUL, modules), named by its cache format
const char* const REQUIRED[] = { "scriptCache.bin", "scriptCache-child.bin", "urlCache.bin" };
const QRegularExpression STARTUP_DATA(QStringLiteral("^startupCache\\.\\d+\\.(little|big)$"));
const QString EXTENSION_DATA = QStringLiteral("webext.sc.lz4"); // its built-in extensions' start-up data
// the bookmark and icon databases as Firefox creates them, with its built-in bookmarks and no
// history (the maker opens no page), each with its write-ahead log; taken once that Firefox ended
const char* const DATABASES[] = { "places.sqlite", "places.sqlite-wal", "favicons.sqlite", "favicons.sqlite-wal" };

// the register of Firefox's built-in add-ons and its start-up record of them, kept together: a
// fresh profile without them reads every built-in add-on's manifest before it takes remote control
const char* const ADDON_REGISTER[] = { "extensions.json", "addonStartup.json.lz4" };
const QString ADDONS = QStringLiteral("extensions.json");

// a kept file of the profile folder itself
bool profile_file(const QString& name)
{
    for (const char* file : DATABASES)
        if (name == QLatin1String(file))
            return true;
    for (const char* file : ADDON_REGISTER)
        if (name == QLatin1String(file))
            return true;
    return false;
}

bool cache_file(const QString& name)
{
    for (const char* required : REQUIRED)
        if (name == QLatin1String(required))
            return true;
    return name == EXTENSION_DATA || STARTUP_DATA.match(name).hasMatch();
}

using Files = std::map<QString, qint64>; // path in the profile -> size

// The start-up caches in the profile, or none until every required one is there.
Files cache_files(const QString& profile)
{
    const QDir dir(profile);
    Files files;
    const QFileInfo compatibility(dir.filePath(COMPATIBILITY));
    if (!compatibility.isFile() || compatibility.size() <= 0)
        return {};
    files[COMPATIBILITY] = compatibility.size();
    bool startup_data = false;
    for (const QFileInfo& info : QDir(dir.filePath(CACHE_DIR)).entryInfoList(QDir::Files | QDir::NoSymLinks))
        if (cache_file(info.fileName()) && info.size() > 0) {
            files[CACHE_DIR + QLatin1Char('/') + info.fileName()] = info.size();
            startup_data = startup_data || STARTUP_DATA.match(info.fileName()).hasMatch();
        }
    for (const char* required : REQUIRED)
        if (!files.count(CACHE_DIR + QLatin1Char('/') + QLatin1String(required)))
            return {};
    if (!startup_data)
        return {};
    for (const char* name : DATABASES) {
        const QFileInfo info(dir.filePath(QLatin1String(name)));
        if (info.isFile() && info.size() > 0)
            files[info.fileName()] = info.size();
    }
    Files addons;
    for (const char* name : ADDON_REGISTER) {
        const QFileInfo info(dir.filePath(QLatin1String(name)));
        if (info.isFile() && info.size() > 0)
            addons[info.fileName()] = info.size();
    }
    if (addons.size() == std::size(ADDON_REGISTER))
        files.insert(addons.begin(), addons.end());
    return files;
}

bool copy_file(const QString& from, const QString& to, qint64 size)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    return QFile::copy(from, to) && QFileInfo(to).size() == size;
}

QByteArray file_text(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > limit)
        return {};
    return file.readAll();
}

// The preferences that tell Firefox its kept add-on register is its own: the version and build of
// the Firefox that wrote it (its compatibility record, "153.9.0_20261202012535/…"; Firefox's engine
// has the same version) and the register's schema. Empty when either is unknown: Firefox then reads
// its add-ons anew as on any fresh profile.
QByteArray addon_preferences(const QString& folder)
{
    static const QRegularExpression LAST_VERSION(
        QStringLiteral("^LastVersion=([0-9A-Za-z.]+)_([0-9]+)/"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch version
        = LAST_VERSION.match(QString::fromUtf8(file_text(QDir(folder).filePath(COMPATIBILITY), 64 * 1024)));
    if (!version.hasMatch())
        return {};
    Json schema;
    try {
        const Json addons = parse_json(file_text(QDir(folder).filePath(ADDONS), 16 * 1024 * 1024), ADDONS);
        schema = addons.is_object() ? addons.value("schemaVersion", Json()) : Json();
    } catch (const JsonTextError&) {
        return {};
    }
    if (!schema.is_number_integer())
        return {};
    const QByteArray app = version.captured(1).toUtf8();
    return "user_pref(\"extensions.lastAppVersion\", \"" + app + "\");\n"
        + "user_pref(\"extensions.lastPlatformVersion\", \"" + app + "\");\n"
        + "user_pref(\"extensions.lastAppBuildId\", \"" + version.captured(2).toUtf8() + "\");\n"
        + "user_pref(\"extensions.databaseSchema\", " + QByteArray::number(schema.get<qint64>()) + ");\n";
}

} // namespace

QString start_cache_folder(const QString& data_folder)
{
    return QDir(data_folder).filePath(QStringLiteral("Cache/Firefox-Start"));
}

StartCache::StartCache(QString folder, QString program)
    : m_folder(std::move(folder))
    , m_program(std::move(program))
{
}

bool StartCache::seed(const QString& profile) const
{
    Files files;
    try {
        const Json list = parse_json(file_text(QDir(m_folder).filePath(LIST), 64 * 1024), LIST);
        if (!list.is_object() || qstr(list.value("program", Json())) != m_program)
            return false; // made by another Firefox program
        const Json& entries = list.value("files", Json());
        if (!entries.is_object())
            return false;
        for (const auto& [name, size] : entries.items()) {
            const QString path = QString::fromStdString(name);
            const bool known = path == COMPATIBILITY || profile_file(path)
                || (path.startsWith(CACHE_DIR + QLatin1Char('/')) && cache_file(path.mid(CACHE_DIR.size() + 1)));
            if (!known || !size.is_number_integer())
                return false;
            files[path] = size.get<qint64>();
        }
    } catch (const JsonTextError&) {
        return false;
    }
    // what the list names must be what is kept: a complete set of the caches
    if (files != cache_files(m_folder))
        return false;
    const QByteArray preferences = files.count(ADDONS) ? addon_preferences(m_folder) : QByteArray();
    if (preferences.isEmpty())
        for (const char* name : ADDON_REGISTER)
            files.erase(QString::fromLatin1(name));
    const QDir from(m_folder), to(profile);
    for (const auto& [path, size] : files)
        if (!copy_file(from.filePath(path), to.filePath(path), size)) {
            for (const auto& [copied, unused] : files)
                QFile::remove(to.filePath(copied));
            return false;
        }
    if (!preferences.isEmpty()) {
        QFile prefs(to.filePath(QStringLiteral("user.js")));
        if (!prefs.open(QIODevice::WriteOnly | QIODevice::Append) || prefs.write(preferences) < 0)
            for (const char* name : ADDON_REGISTER)
                QFile::remove(to.filePath(QString::fromLatin1(name))); // read anew then
    }
    return true;
}

bool StartCache::taken(const QString& profile) const
{
    const QByteArray kept = file_text(QDir(m_folder).filePath(COMPATIBILITY), 64 * 1024);
    return !kept.isEmpty() && file_text(QDir(profile).filePath(COMPATIBILITY), 64 * 1024) == kept;
}

bool StartCache::keep(const QString& profile) const
{
    const Files files = cache_files(profile);
    if (files.empty())
        return false;
    QDir().mkpath(QFileInfo(m_folder).absolutePath());
    QTemporaryDir staging(m_folder + QStringLiteral(".new-XXXXXX"));
    if (!staging.isValid())
        return false;
    const QDir from(profile), to(staging.path());
    Json sizes = Json::object();
    for (const auto& [path, size] : files) {
        if (!copy_file(from.filePath(path), to.filePath(path), size))
            return false;
        sizes[path.toStdString()] = size;
    }
    // a cache that Firefox rewrote meanwhile is taken another time
    if (cache_files(profile) != files)
        return false;
    QFile list(to.filePath(LIST));
    if (!list.open(QIODevice::WriteOnly)
        || list.write(json_file_text(Json { { "program", jstr(m_program) }, { "files", sizes } })) < 0)
        return false;
    list.close();
    forget();
    if (!QDir().rename(staging.path(), m_folder))
        return false; // another start kept its caches first
    staging.setAutoRemove(false);
    return true;
}

void StartCache::forget() const
{
    if (!QFileInfo::exists(m_folder))
        return;
    // out of the way first, so that a start that copies from it meanwhile sees it whole or not at all
    const QString old = m_folder + QStringLiteral(".old-") + QUuid::createUuid().toString(QUuid::Id128);
    QDir(QDir().rename(m_folder, old) ? old : m_folder).removeRecursively();
}

bool StartCache::written(const QString& profile)
{
    return !cache_files(profile).empty();
}

} // namespace tarvo::handoff
