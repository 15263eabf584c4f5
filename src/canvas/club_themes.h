#pragma once

#include "core/json_form.h"
#include "reports/match_record.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo::canvas {

// One club colour preset; the order of CLUBS is the order of the sender list.
struct Club {
    QString name;
    QString logo; // file name in the folder "Logos" of the resource folder
    QString accent; // "#RRGGBB"
    QString background; // "#RRGGBB"
};

extern const QList<Club> CLUBS;

// The graphic settings' defaults: sender, logo, accent, background, text, secondary,
// transparency, title, mode, format (in this order).
extern const Json DEFAULTS;

// The image formats: square and tall.
enum class FormatKind { square, tall };

// One image format; FORMATS keeps the order in which the user sees them.
struct Format {
    FormatKind kind = FormatKind::square;
    QString name; // "1:1 · 1080 × 1080"
    QString ratio; // "1:1"
    int width = 0;
    int height = 0;
    QSize size() const { return { width, height }; }
};

extern const QList<Format> FORMATS;

// The entry of a format name, or none.
std::optional<Format> find_format(const QString& name);
// The entry of a kind (usable while the program's globals are made).
Format format_of(FormatKind kind);

// The display modes.
enum class Mode { compact, detailed, series };

// "Kompakt", "Ausführlich", "Detailserie".
extern const QStringList MODES;

// The name of a mode (usable while the program's globals are made); the mode of a name, or none.
QString mode_name(Mode mode);
std::optional<Mode> find_mode(const QString& name);

// The settings of a club preset; InputError for a name outside CLUBS.
Json preset(const QString& club);

// DEFAULTS overlaid key by key by `settings` (a non-object or null adds nothing).
Json merged_settings(const Json& settings);

// The emblem of a sender without a club preset: no club's crest ("club:" + a file of "Logos").
extern const QString NEUTRAL_LOGO;

// The club preset a team plays for: the preset of that name, also with the team's number after it
// ("KC Arlenau 2", "KC Arlenau II"); none for other names.
std::optional<Club> club_of_team(const QString& team);

// What a match's graphics show before the user stored a design: DEFAULTS with the home team as
// sender, and the colours and logo of its club preset, or the neutral emblem without one.
Json match_defaults(const reports::MatchRecord& record);

// match_defaults(record) overlaid key by key by `settings`: a stored design wins as a whole
// (its sender with it); settings without a sender keep the home team's.
Json match_settings(const reports::MatchRecord& record, const Json& settings);

// `base` overlaid key by key by `over` (a non-object or null adds nothing); fresh copy.
Json overlay(const Json& base, const Json& over);

// The folder of the shipped read-only data ("Logos", "templates"): beside the executable,
// "_internal/resources" in the installed layout, else the source tree's "resources".
QString resource_folder();

// The same rule for a given executable folder and source-tree folder.
QString resource_folder_for(const QString& exe_dir, const QString& source_resources);

// "club:NAME" -> full path of NAME in the folder "Logos"; anything else unchanged.
QString logo_path(const QString& value);

// "skc_franken.png" directly in the resource folder if it exists, else in its "Logos" folder.
QString default_logo();

// printf %g with a decimal comma: 512 -> "512", 2.0 -> "2", "0,5" -> "0,5"; InputError on a non-number.
QString number(double n);
QString number(const QString& text);
QString number(const Json& value); // a JSON number or a numeric text

// "6:2" -> "6 : 2", each piece through `number`.
QString points(const QString& text);

// A starter text without its final pins group (" 512" or " 512 (B)").
QString names(const QString& text);

// The post text of a match for the settings (only `sender` is read); lines joined by "\n".
QString caption(const reports::MatchRecord& record, const Json& settings);

// German messages about inconsistent set details, in the order found (repeats possible).
QStringList validate_details(const reports::MatchRecord& record);

} // namespace tarvo::canvas
