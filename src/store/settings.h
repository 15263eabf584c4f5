#pragma once

#include "core/data_folder.h"
#include "core/json_form.h"

#include <QList>
#include <QString>

#include <optional>

namespace tarvo::store {

// The browser driven for the handoff and the login test.
enum class BrowserKind { Edge, Chrome, Firefox };

// Every browser in the order the settings dialog offers them.
const QList<BrowserKind>& browsers();
// The stored and shown name: "Edge", "Chrome" or "Firefox".
QString browser_name(BrowserKind browser);
// The browser of a stored name; none for any other text.
std::optional<BrowserKind> browser_named(const QString& name);

// The settings map of "settings.json" as typed values. Every key has one stored name and one
// default; a missing value or one of the wrong type reads as the default and never raises.
// What the map holds beyond that (unknown keys, values of the wrong type) and the order of the
// keys stay as they are until a setter replaces that one value.
class Settings {
public:
    // The map of a first start: `browser` "Edge" and `auto` false.
    Settings();
    // A stored map; InputError when it is not a JSON object (every save writes the whole map).
    explicit Settings(Json map);

    // "settings.json" of the folder, or the first start's map when the file does not exist.
    // InputError naming the file's path and what to do when it is no valid settings map.
    static Settings read(const QString& folder = DATA());
    // Writes the whole map as "settings.json" through the atomic save.
    void save(const QString& folder = DATA()) const;

    BrowserKind browser() const;
    void set_browser(BrowserKind browser);
    bool automatic() const; // `auto`: invisible browser, the program submits
    void set_automatic(bool automatic);
    bool upload_image() const;
    void set_upload_image(bool upload);
    bool login_enabled() const;
    void set_login_enabled(bool enabled);
    QString login_username() const;
    void set_login_username(const QString& username);

    // The stored graphic settings (`social`); an empty map when missing or not a map.
    Json social() const;
    void set_social(Json social);
    // The stored theme of a club preset in `club_themes`; an empty map when there is none.
    Json club_theme(const QString& club) const;
    void set_club_theme(const QString& club, Json theme);
    // The post text stored for a match identity in `social_drafts`, if there is one.
    std::optional<QString> social_draft(const QString& match_identity) const;
    void set_social_draft(const QString& match_identity, const QString& text);
    // `export_folder`: the folder of the last export, empty when none.
    QString export_folder() const;
    void set_export_folder(const QString& folder);
    // `pdf_folder`: the folder of the last PDF loaded, empty when none.
    QString pdf_folder() const;
    void set_pdf_folder(const QString& folder);

    // The whole map as it is saved.
    const Json& map() const { return m_map; }

    bool operator==(const Settings& other) const { return m_map == other.m_map; }

private:
    enum class Key;
    const Json& value(Key key) const;
    void set(Key key, Json value);
    Json& map_entry(Key key);

    Json m_map;
};

// The message for a stored file that cannot be used: the problem, the file's path and what to do.
QString file_problem(const QString& problem, const QString& path);

} // namespace tarvo::store
