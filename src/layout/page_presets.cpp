#include "layout/page_presets.h"

#include "canvas/club_themes.h"
#include "core/errors.h"
#include "layout/preset_builders.h"
#include "layout/template_model.h"
#include "layout/template_renderer.h"

namespace tarvo::layout {

namespace {

struct RoleEntry {
    PageRole role;
    const char* text; // as templates and scope keys store it
    const char* title; // in a built-in template's name
};

const RoleEntry ROLE_TABLE[] = {
    { PageRole::single, "single", "Gesamtbild" },
    { PageRole::overview, "overview", "Startseite" },
    { PageRole::duels, "duels", "Duelle" },
    { PageRole::report, "report", "Bericht" },
};

const RoleEntry& entry_of(PageRole role)
{
    for (const RoleEntry& e : ROLE_TABLE)
        if (e.role == role)
            return e;
    return ROLE_TABLE[0];
}

const Json& field(const Json& object, const std::string& key)
{
    static const Json none;
    if (!object.is_object())
        return none;
    const auto it = object.find(key);
    return it == object.end() ? none : *it;
}

QString text_or(const Json& t, const char* key, const QString& fallback)
{
    const Json& value = field(t, key);
    return value.is_string() ? qstr(value) : fallback;
}

canvas::Format format_of(const QString& fmt)
{
    const std::optional<canvas::Format> format = canvas::find_format(fmt);
    if (!format)
        throw InputError(QStringLiteral("Unbekanntes Bildformat „%1“.").arg(fmt));
    return *format;
}

bool is_main_scope(const QString& mode, const QString& fmt, PageRole role)
{
    const std::optional<canvas::Format> format = canvas::find_format(fmt);
    return mode == MAIN_MODE && format && format->kind == canvas::FormatKind::tall && role == PageRole::single;
}

bool truthy(const Json& value)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() != 0;
    if (value.is_string())
        return !value.get<std::string>().empty();
    return !value.is_null() && !value.empty();
}

} // namespace

QString role_text(PageRole role)
{
    return QString::fromLatin1(entry_of(role).text);
}

QString role_title(PageRole role)
{
    return QString::fromUtf8(entry_of(role).title);
}

PageRole page_role(const QString& text)
{
    for (const RoleEntry& e : ROLE_TABLE)
        if (text == QLatin1String(e.text))
            return e.role;
    throw InputError(QStringLiteral("Unbekannte Seitenrolle „%1“.").arg(text));
}

QString scope_key(int count, const QString& mode, const QString& fmt, PageRole role)
{
    if (is_main_scope(mode, fmt, role))
        return QString::number(count);
    const canvas::Format format = format_of(fmt);
    return QStringList { QString::number(count), mode, QString::number(format.height), role_text(role) }.join(
        QLatin1Char('|'));
}

QString template_scope(const Json& t)
{
    const QString fmt = text_or(t, "format", MAIN_FORMAT);
    format_of(fmt); // an unknown format is named before an unknown role
    return scope_key(int(field(t, "count").is_number() ? field(t, "count").get<double>() : 0),
        text_or(t, "mode", MAIN_MODE), fmt, page_role(text_or(t, "role", role_text(PageRole::single))));
}

QList<PageSpec> pages_for(const reports::MatchRecord& record, const QString& mode, bool report)
{
    if (canvas::find_mode(mode) != canvas::Mode::series)
        return { { PageRole::single, 0, QStringLiteral("Gesamtbild") } };
    QList<PageSpec> pages = { { PageRole::overview, 0, QStringLiteral("Startseite") } };
    for (int i = 0; i < int(record.rows.size()); i += 2)
        pages.append({ PageRole::duels, i, QStringLiteral("Duelle %1 + %2").arg(i + 1).arg(i + 2) });
    if (report)
        pages.append({ PageRole::report, 0, QStringLiteral("Berichtsseite") });
    return pages;
}

Json active_page(const Json& settings, int count, const QString& mode, const QString& fmt, PageRole role)
{
    const QString key = scope_key(count, mode, fmt, role);
    const Json& id = field(field(settings, "active_layouts"), key.toStdString());
    if (id.is_string()) {
        const Json& t = field(field(settings, "layout_templates"), id.get<std::string>());
        if (t.is_object() && !t.empty() && template_scope(t) == key)
            return normalize_template(t);
    }
    return default_page(count, mode, fmt, role);
}

Json default_page(int count, const QString& mode, const QString& fmt, PageRole role)
{
    const QString key = scope_key(count, mode, fmt, role);
    if (key == QString::number(count))
        return default_template(count);
    if (count != 4 && count != 6)
        throw InputError(QStringLiteral("Vier oder sechs Duelle erforderlich."));
    const PresetFrame frame(count, mode, format_of(fmt), role);
    if (role == PageRole::report)
        return report_preset(frame);
    if (role == PageRole::overview)
        return start_page_preset(frame);
    const std::optional<canvas::Mode> known = canvas::find_mode(mode);
    if (known == canvas::Mode::detailed)
        return detailed_preset(frame);
    if (known == canvas::Mode::compact)
        return compact_preset(frame);
    return duel_pair_preset(frame);
}

QList<QImage> render_pages(
    const reports::MatchRecord& record, const Json& settings, const QString& mode, const QString& fmt)
{
    const bool included
        = truthy(field(settings, "include_report_page")) && canvas::find_mode(mode) == canvas::Mode::series;
    if (included && record.report.trimmed().isEmpty())
        throw InputError(QStringLiteral("Berichtsseite aktiviert, aber kein redaktioneller Bericht vorhanden."));
    const QList<PageSpec> specs = pages_for(record, mode, included);
    const int count = int(record.rows.size());
    QList<QImage> pages;
    for (int n = 0; n < int(specs.size()); ++n) {
        const PageSpec& page_spec = specs[n];
        const Json t = active_page(settings, count, mode, fmt, page_spec.role);
        pages.append(render_template(record, settings, t, false, page_spec.first_row, n + 1, int(specs.size())).page);
    }
    return pages;
}

} // namespace tarvo::layout
