#pragma once

#include "core/json_form.h"
#include "reports/match_record.h"
#include "store/settings.h"

#include <QList>
#include <QMap>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo::graphics {

// The eight design values the social window binds to its controls, in the order they enter the
// current graphic settings: sender, title, logo, background, text, accent, secondary, transparency.
extern const QStringList DESIGN_KEYS;

// Key -> the text a control shows.
using DesignValues = QMap<QString, QString>;

// The match's defaults (its home team as sender until a design is stored) overlaid key by key by
// the program settings' stored `social` map.
Json working_settings(const store::Settings& program_settings, const reports::MatchRecord& record);

// A stored value as the text a control shows: texts as they are, numbers without a trailing ".0".
QString value_text(const Json& value);

// The eight values, mode and format the window starts with.
struct Design {
    DesignValues values;
    QString mode;
    QString format;
    bool include_report = false;
};
Design initial_design(const Json& working);

// What the renderer, the exporter and the editor get: the working settings' template maps, the
// eight values trimmed, and include_report_page. Mode and format are passed beside it.
Json current_settings(const Json& working, const DesignValues& values, bool include_report);

// The `social` map as it is stored: the current settings plus `mode` and `format`.
Json stored_social(const Json& current, const QString& mode, const QString& format);

// What picking a club from the sender list sets: values of the preset overlaid by a stored club
// theme; mode and format only when the theme holds a known one.
struct ClubChoice {
    DesignValues values;
    std::optional<QString> mode;
    std::optional<QString> format;
};
ClubChoice club_choice(const store::Settings& program_settings, const QString& club);

// The program settings after "Alle Einstellungen / Vereinsvorlage speichern": `social`, the club
// theme when the sender is a preset, and the post text under the match identity. Fresh copy.
store::Settings with_saved_design(const store::Settings& program_settings, const Json& current, const QString& mode,
    const QString& format, const QString& match_identity, const QString& post_text);

// The program settings after a template save in the editor: `social` from the current design with
// the editor's `layout_templates` and `active_layouts`. Fresh copy.
store::Settings with_saved_templates(const store::Settings& program_settings, const Json& current, const QString& mode,
    const QString& format, const Json& editor_settings);

// The post text stored for this match, else the caption of the working settings.
QString initial_post_text(const store::Settings& program_settings, const QString& match_identity,
    const reports::MatchRecord& record, const Json& working);

// The page after paging by `delta`, wrapping at both ends; 0 without pages.
int wrapped_page(int page, int delta, int count);

// The preview size of a page in an area: proportions kept, never enlarged, fitting
// (area - 12) but at least 100 x 100.
QSize preview_size(QSize page, QSize area);

} // namespace tarvo::graphics
