#include "layout/editor_state.h"

#include "canvas/canvas.h"
#include "core/errors.h"
#include "layout/template_model.h"

#include <algorithm>

namespace tarvo::layout {

namespace {

Json own_node(const QString& kind)
{
    static const QMap<QString, QString> labels = {
        { QStringLiteral("text"), QStringLiteral("Eigener Text") },
        { QStringLiteral("rect"), QStringLiteral("Eigene Fläche") },
        { QStringLiteral("ellipse"), QStringLiteral("Eigener Kreis") },
    };
    if (!labels.contains(kind))
        throw InputError(QStringLiteral("Unbekanntes Vorlagenelement."));
    const bool text = kind == QStringLiteral("text");
    Json node = Json::object();
    node["id"] = jstr(new_node_id());
    node["label"] = jstr(labels[kind]);
    node["kind"] = jstr(kind);
    node["group"] = "page";
    node["x"] = 100;
    node["y"] = 100;
    node["w"] = 300;
    node["h"] = text ? 60 : 150;
    node["size"] = 32;
    node["bold"] = false;
    node["align"] = "links";
    node["color"] = "@accent";
    node["visible"] = true;
    node["opacity"] = 100;
    if (text) {
        node["binding"] = "=Eigener Text";
        node["lines"] = 1;
    }
    if (kind == QStringLiteral("rect"))
        node["radius"] = 0;
    return node;
}

Json report_node(std::optional<int> index)
{
    Json node = Json::object();
    node["id"] = jstr(new_node_id());
    node["label"]
        = jstr(index ? QStringLiteral("Bericht · Absatz %1").arg(*index + 1) : QStringLiteral("Bericht komplett"));
    node["kind"] = "paragraph";
    node["binding"] = jstr(index ? QStringLiteral("paragraph:%1").arg(*index) : QStringLiteral("report"));
    node["group"] = "page";
    node["x"] = 100;
    node["y"] = 500;
    node["w"] = 880;
    node["h"] = 260;
    node["size"] = 26;
    node["bold"] = false;
    node["align"] = "links";
    node["color"] = "@text";
    node["visible"] = true;
    node["opacity"] = 100;
    return node;
}

int node_index(const Json& t, const QString& id)
{
    const Json& nodes = t["nodes"];
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].is_object() && nodes[i].value("id", Json()) == jstr(id))
            return int(i);
    return -1;
}

} // namespace

void EditorState::add_node(const QString& kind)
{
    Json node = own_node(kind);
    checkpoint();
    m_selected = qstr(node["id"]);
    m_instance = 0;
    m_template["nodes"].push_back(std::move(node));
}

void EditorState::add_report_node(std::optional<int> index)
{
    Json node = report_node(index);
    checkpoint();
    m_selected = qstr(node["id"]);
    m_instance = 0;
    m_template["nodes"].push_back(std::move(node));
}

bool EditorState::remove_node()
{
    // the built-in nodes can only be hidden, so that a layout never loses what its scope needs
    if (!m_selected.startsWith(QStringLiteral("custom_")))
        return false;
    const int i = node_index(m_template, m_selected);
    if (i < 0)
        return false;
    checkpoint();
    m_template["nodes"].erase(size_t(i));
    m_selected = BLOCK_ID;
    m_instance = 0;
    return true;
}

bool EditorState::reorder(int delta)
{
    if (block_selected())
        return false;
    const int i = node_index(m_template, m_selected);
    const int j = i + delta;
    if (i < 0 || j < 0 || j >= int(m_template["nodes"].size()))
        return false;
    checkpoint();
    std::swap(m_template["nodes"][size_t(i)], m_template["nodes"][size_t(j)]);
    return true;
}

void EditorState::reset()
{
    Json built_in = default_page(m_count, m_mode, m_fmt, m_role);
    checkpoint();
    m_template = std::move(built_in);
}

void EditorState::change_page(int index)
{
    if (index < 0 || index >= m_page_specs.size())
        return;
    load_page(index);
}

void EditorState::choose_template(const std::optional<QString>& id)
{
    const Json& stored = m_settings.value("layout_templates", Json::object());
    const auto it = id && stored.is_object() ? stored.find(id->toStdString()) : stored.end();
    Json chosen = it != stored.end() ? normalize_template(*it) : default_page(m_count, m_mode, m_fmt, m_role);
    m_active_id = id;
    m_template = std::move(chosen);
    m_saved.reset(); // a chosen template counts as changed until it is saved
    m_undo.clear();
    m_redo.clear();
    m_selected = BLOCK_ID;
    m_instance = 0;
    m_drag.reset();
}

PendingSave EditorState::prepare_save(bool copy, const QMap<QString, QString>& theme_values) const
{
    for (const QString& key : THEME_KEYS) {
        const QString text = theme_values.value(key, theme_value(key)).trimmed();
        if (key == QStringLiteral("transparency")) {
            if (!valid_theme_value(key, text))
                throw InputError(QStringLiteral("Transparenz: 0 bis 100."));
        } else {
            canvas::parse_color(text);
        }
    }
    if (qstr(m_template.value("name", Json(""))).trimmed().isEmpty())
        throw InputError(QStringLiteral("Bitte einen Vorlagennamen eintragen."));
    // strict: a warning (a node outside the page, a text too big for its box) refuses the save
    render_template(m_data, m_settings, m_template, false, m_row_start, m_page_index + 1, int(m_page_specs.size()));
    PendingSave save;
    save.key = copy || !m_active_id ? new_template_id() : *m_active_id;
    save.updated = m_settings;
    if (!save.updated["layout_templates"].is_object())
        save.updated["layout_templates"] = Json::object();
    if (!save.updated["active_layouts"].is_object())
        save.updated["active_layouts"] = Json::object();
    save.updated["layout_templates"][save.key.toStdString()] = m_template;
    save.updated["active_layouts"][m_scope.toStdString()] = jstr(save.key);
    return save;
}

void EditorState::commit_save(const PendingSave& save)
{
    m_settings = save.updated;
    m_active_id = save.key;
    m_saved = m_template;
}

} // namespace tarvo::layout
