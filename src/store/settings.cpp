/*
 * Holds the stored settings as one JSON object and turns typed reads and writes into lookups in
 * it. A getter goes through value(), which picks the stored value or the default from the table
 * behind entry_of(); a setter goes through map_entry(), which changes the map itself. read()
 * builds the settings from the file and save() writes the whole map back, so a change stays in
 * memory until save() is called. The browser names have a table of their own, searched in both
 * directions.
 */
#include "store/settings.h"

#include "core/errors.h"
#include "store/store.h"

#include <QDir>
#include <QFile>

namespace tarvo::store {

namespace {

const QString SETTINGS_FILE = QStringLiteral("settings.json");

struct BrowserName {
    BrowserKind browser;
    const char* name;
};
constexpr BrowserName BROWSER_NAMES[] = {
    { BrowserKind::Edge, "Edge" },
    { BrowserKind::Chrome, "Chrome" },
    { BrowserKind::Firefox, "Firefox" },
};

} // namespace

const QList<BrowserKind>& browsers()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const QList<BrowserKind> all = [] {
        QList<BrowserKind> list;
        for (const BrowserName& b : BROWSER_NAMES)
            list.append(b.browser);
        return list;
    }();
    return all;
}

QString browser_name(BrowserKind browser)
{
    for (const BrowserName& b : BROWSER_NAMES)
        if (b.browser == browser)
            return QString::fromLatin1(b.name);
    return {};
}

std::optional<BrowserKind> browser_named(const QString& name)
{
    for (const BrowserName& b : BROWSER_NAMES)
        if (name == QLatin1String(b.name))
            return b.browser;
    return std::nullopt;
}

// The keys of the settings map: the stored name and the default, which also gives the type.
enum class Settings::Key {
    // The position of a key is its row in KEYS in entry_of(): Browser is 0 and finds "browser",
    // PdfFolder is 9 and finds "pdf_folder". A new key needs its row at the same position there.
    Browser,
    Automatic,
    UploadImage,
    LoginEnabled,
    LoginUsername,
    Social,
    ClubThemes,
    SocialDrafts,
    ExportFolder,
    PdfFolder
};

namespace {

struct KeyEntry {
    const char* name;
    Json fallback;
};

// Takes the key as an int because Settings::Key is private and cannot be named in a free function.
const KeyEntry& entry_of(int key)
{
    static const KeyEntry KEYS[] = {
        { "browser", "Edge" },
        { "auto", false },
        { "upload_image", true },
        { "login_enabled", false },
        { "login_username", "" },
        { "social", Json::object() },
        { "club_themes", Json::object() },
        { "social_drafts", Json::object() },
        { "export_folder", "" },
        { "pdf_folder", "" },
    };
    return KEYS[key];
}

} // namespace

Settings::Settings()
    : m_map(Json::object())
{
    // The other keys stay out of the map; their getters give the default from the table, such as
    // true for upload_image.
    for (const Key key : { Key::Browser, Key::Automatic })
        map_entry(key) = entry_of(int(key)).fallback;
}

Settings::Settings(Json map)
    : m_map(std::move(map))
{
    // value() and map_entry() look keys up by name and rely on the map being an object from here
    // on.
    if (!m_map.is_object())
        throw InputError(
            QStringLiteral("„%1“ enthält keine Einstellungen und wurde nicht verändert.").arg(SETTINGS_FILE));
}

Settings Settings::read(const QString& folder)
{
    const QString path = QDir::toNativeSeparators(QDir(folder).filePath(SETTINGS_FILE));
    // Errors from the parsing and from the constructor both pass through this block, so either one
    // gets the file's path added.
    try {
        if (!QFile::exists(QDir(folder).filePath(SETTINGS_FILE)))
            return Settings();
        return Settings(read_json(SETTINGS_FILE, Json(), folder));
    } catch (const InputError& e) {
        throw InputError(file_problem(e.message(), path));
    }
}

void Settings::save(const QString& folder) const
{
    save_json(SETTINGS_FILE, m_map, folder);
}

const Json& Settings::value(Key key) const
{
    const KeyEntry& entry = entry_of(int(key));
    const auto it = m_map.find(entry.name);
    // The types must match exactly: a stored "auto" of 1 is a number, the default is a boolean, so
    // false is returned and the 1 stays in the map. The reference points into the map or into the
    // static table, so it should not be held across a setter.
    return it != m_map.end() && it->type() == entry.fallback.type() ? *it : entry.fallback;
}

Json& Settings::map_entry(Key key)
{
    // A missing key is inserted here with a null value, so the caller has to assign it or check
    // its type first.
    return m_map[entry_of(int(key)).name];
}

void Settings::set(Key key, Json value)
{
    map_entry(key) = std::move(value);
}

// The default's name is looked up and dereferenced on each call, so it must be one of
// BROWSER_NAMES.
BrowserKind Settings::browser() const
{
    // a name no longer offered reads as the default, like any other value that does not fit
    return browser_named(qstr(value(Key::Browser)))
        .value_or(*browser_named(qstr(entry_of(int(Key::Browser)).fallback)));
}

void Settings::set_browser(BrowserKind browser)
{
    set(Key::Browser, jstr(browser_name(browser)));
}

bool Settings::automatic() const
{
    return value(Key::Automatic).get<bool>();
}

void Settings::set_automatic(bool automatic)
{
    set(Key::Automatic, automatic);
}

bool Settings::upload_image() const
{
    return value(Key::UploadImage).get<bool>();
}

void Settings::set_upload_image(bool upload)
{
    set(Key::UploadImage, upload);
}

bool Settings::login_enabled() const
{
    return value(Key::LoginEnabled).get<bool>();
}

void Settings::set_login_enabled(bool enabled)
{
    set(Key::LoginEnabled, enabled);
}

QString Settings::login_username() const
{
    return qstr(value(Key::LoginUsername));
}

void Settings::set_login_username(const QString& username)
{
    set(Key::LoginUsername, jstr(username));
}

Json Settings::social() const
{
    return value(Key::Social);
}

void Settings::set_social(Json social)
{
    set(Key::Social, std::move(social));
}

Json Settings::club_theme(const QString& club) const
{
    const Json& themes = value(Key::ClubThemes);
    const auto it = themes.find(club.toStdString());
    return it != themes.end() && it->is_object() ? *it : Json::object();
}

void Settings::set_club_theme(const QString& club, Json theme)
{
    // Works on the map's own entry, since value() may return the shared default. A null just
    // inserted or a value of another type becomes an empty object; in an existing object the other
    // clubs' themes are kept.
    Json& themes = map_entry(Key::ClubThemes);
    if (!themes.is_object())
        themes = Json::object();
    themes[club.toStdString()] = std::move(theme);
}

std::optional<QString> Settings::social_draft(const QString& match_identity) const
{
    const Json& drafts = value(Key::SocialDrafts);
    const auto it = drafts.find(match_identity.toStdString());
    // A stored empty text still counts as a draft and is returned as such; none means missing or
    // not a text.
    if (it == drafts.end() || !it->is_string())
        return std::nullopt;
    return qstr(*it);
}

void Settings::set_social_draft(const QString& match_identity, const QString& text)
{
    Json& drafts = map_entry(Key::SocialDrafts);
    if (!drafts.is_object())
        drafts = Json::object();
    drafts[match_identity.toStdString()] = jstr(text);
}

QString Settings::export_folder() const
{
    return qstr(value(Key::ExportFolder));
}

void Settings::set_export_folder(const QString& folder)
{
    set(Key::ExportFolder, jstr(folder));
}

QString Settings::pdf_folder() const
{
    return qstr(value(Key::PdfFolder));
}

void Settings::set_pdf_folder(const QString& folder)
{
    set(Key::PdfFolder, jstr(folder));
}

QString file_problem(const QString& problem, const QString& path)
{
    return problem + QStringLiteral("\n\nDatei: ") + path
        + QStringLiteral("\nBitte die Datei korrigieren oder entfernen.");
}

} // namespace tarvo::store
