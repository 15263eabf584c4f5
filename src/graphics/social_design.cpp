#include "graphics/social_design.h"

#include "canvas/club_themes.h"

#include <algorithm>
#include <cmath>

namespace tarvo::graphics {

const QStringList DESIGN_KEYS = { QStringLiteral("sender"), QStringLiteral("title"), QStringLiteral("logo"),
    QStringLiteral("background"), QStringLiteral("text"), QStringLiteral("accent"), QStringLiteral("secondary"),
    QStringLiteral("transparency") };

namespace {

bool is_mode(const Json& value)
{
    return value.is_string() && canvas::MODES.contains(qstr(value));
}

bool is_format(const Json& value)
{
    return value.is_string() && canvas::find_format(qstr(value)).has_value();
}

} // namespace

Json working_settings(const store::Settings& program_settings, const reports::MatchRecord& record)
{
    return canvas::match_settings(record, program_settings.social());
}

QString value_text(const Json& value)
{
    if (value.is_string())
        return qstr(value);
    if (value.is_number_integer())
        return QString::number(value.get<long long>());
    if (value.is_number())
        return QString::number(value.get<double>(), 'g', 15);
    if (value.is_null())
        return {};
    return QString::fromStdString(value.dump());
}

Design initial_design(const Json& working)
{
    Design d;
    for (const QString& key : DESIGN_KEYS)
        d.values[key] = value_text(working.value(key.toStdString(), Json()));
    // a stored mode or format that is no longer offered falls back to the defaults
    d.mode = is_mode(working.value("mode", Json())) ? qstr(working["mode"]) : qstr(canvas::DEFAULTS["mode"]);
    d.format = is_format(working.value("format", Json())) ? qstr(working["format"]) : qstr(canvas::DEFAULTS["format"]);
    const Json include = working.value("include_report_page", Json(false));
    d.include_report = include.is_boolean() && include.get<bool>();
    return d;
}

Json current_settings(const Json& working, const DesignValues& values, bool include_report)
{
    Json current = Json::object();
    for (const char* key : { "layout_templates", "active_layouts" })
        if (working.contains(key))
            current[key] = working[key];
    for (const QString& key : DESIGN_KEYS)
        current[key.toStdString()] = jstr(values.value(key).trimmed());
    current["include_report_page"] = include_report;
    return current;
}

Json stored_social(const Json& current, const QString& mode, const QString& format)
{
    Json stored = current;
    stored["mode"] = jstr(mode);
    stored["format"] = jstr(format);
    return stored;
}

ClubChoice club_choice(const store::Settings& program_settings, const QString& club)
{
    const Json theme = canvas::overlay(canvas::preset(club), program_settings.club_theme(club));
    ClubChoice choice;
    for (const QString& key : DESIGN_KEYS) {
        const auto it = theme.find(key.toStdString());
        if (it != theme.end())
            choice.values[key] = value_text(*it);
    }
    if (is_mode(theme.value("mode", Json())))
        choice.mode = qstr(theme["mode"]);
    if (is_format(theme.value("format", Json())))
        choice.format = qstr(theme["format"]);
    return choice;
}

store::Settings with_saved_design(const store::Settings& program_settings, const Json& current, const QString& mode,
    const QString& format, const QString& match_identity, const QString& post_text)
{
    store::Settings updated = program_settings;
    const Json stored = stored_social(current, mode, format);
    updated.set_social(stored);
    const QString sender = qstr(current.value("sender", Json("")));
    const bool preset = std::any_of(
        canvas::CLUBS.begin(), canvas::CLUBS.end(), [&](const canvas::Club& c) { return c.name == sender; });
    if (preset)
        updated.set_club_theme(sender, stored);
    updated.set_social_draft(match_identity, post_text);
    return updated;
}

store::Settings with_saved_templates(const store::Settings& program_settings, const Json& current, const QString& mode,
    const QString& format, const Json& editor_settings)
{
    store::Settings updated = program_settings;
    Json social = stored_social(current, mode, format);
    for (const char* key : { "layout_templates", "active_layouts" }) {
        if (editor_settings.contains(key))
            social[key] = editor_settings[key];
        else
            social.erase(key);
    }
    updated.set_social(std::move(social));
    return updated;
}

QString initial_post_text(const store::Settings& program_settings, const QString& match_identity,
    const reports::MatchRecord& record, const Json& working)
{
    if (const std::optional<QString> draft = program_settings.social_draft(match_identity))
        return *draft;
    return canvas::caption(record, working);
}

int wrapped_page(int page, int delta, int count)
{
    if (count <= 0)
        return 0;
    return ((page + delta) % count + count) % count;
}

QSize preview_size(QSize page, QSize area)
{
    if (page.isEmpty())
        return {};
    const double box_w = std::max(100, area.width() - 12);
    const double box_h = std::max(100, area.height() - 12);
    const double f = std::min({ 1.0, box_w / page.width(), box_h / page.height() });
    return { std::max(1, int(std::lround(page.width() * f))), std::max(1, int(std::lround(page.height() * f))) };
}

} // namespace tarvo::graphics
