#include "layout/editor_state.h"

#include "core/errors.h"
#include "layout/template_model.h"

namespace tarvo::layout {

namespace {

const QMap<QString, QString> LABELS = {
    { QStringLiteral("x"), QStringLiteral("X (px)") },
    { QStringLiteral("y"), QStringLiteral("Y (px)") },
    { QStringLiteral("w"), QStringLiteral("Breite (px)") },
    { QStringLiteral("h"), QStringLiteral("Höhe (px)") },
    { QStringLiteral("gap"), QStringLiteral("Zeilenabstand (px)") },
    { QStringLiteral("column_gap"), QStringLiteral("Spaltenabstand (px)") },
    { QStringLiteral("size"), QStringLiteral("Schriftgröße (px)") },
    { QStringLiteral("opacity"), QStringLiteral("Deckkraft (%)") },
    { QStringLiteral("radius"), QStringLiteral("Eckenradius (px)") },
    { QStringLiteral("slant"), QStringLiteral("Schräge (px)") },
    { QStringLiteral("align"), QStringLiteral("Ausrichtung") },
    { QStringLiteral("color"), QStringLiteral("Farbe / Vereinsfarbe") },
    { QStringLiteral("visible"), QStringLiteral("Element anzeigen") },
    { QStringLiteral("bold"), QStringLiteral("Fettschrift") },
    { QStringLiteral("literal"), QStringLiteral("Beschriftung (bei festen Texten)") },
};

bool is_text_kind(const Json& element)
{
    const Json kind = element.value("kind", Json());
    return kind == "text" || kind == "paragraph" || kind == "values";
}

bool is_fixed_text(const Json& element)
{
    const Json binding = element.value("binding", Json());
    return binding.is_string() && binding.get<std::string>().starts_with('=');
}

bool is_check(const QString& key)
{
    return key == QStringLiteral("visible") || key == QStringLiteral("bold");
}

bool is_number_key(const QString& key)
{
    return !is_check(key) && key != QStringLiteral("align") && key != QStringLiteral("color")
        && key != QStringLiteral("literal");
}

bool enabled_for(const Json& element, bool block, const QString& key)
{
    if (!element.is_object())
        return false;
    if (key == QStringLiteral("size") || key == QStringLiteral("align") || key == QStringLiteral("bold"))
        return !block && is_text_kind(element);
    if (key == QStringLiteral("literal"))
        return !block && is_fixed_text(element);
    return element.contains(key.toStdString());
}

QString color_text(const Json& value)
{
    const QString text = qstr(value.is_string() ? value : Json(""));
    for (const ColorRef& c : COLORS)
        if (c.reference == text)
            return c.name;
    return text;
}

Json color_value(const QString& text)
{
    const QString trimmed = text.trimmed();
    for (const ColorRef& c : COLORS)
        if (c.name == trimmed)
            return jstr(c.reference);
    return jstr(trimmed);
}

} // namespace

QString property_label(const QString& key)
{
    return LABELS.value(key, key);
}

PropertyFields EditorState::properties() const
{
    const Json& element = target();
    PropertyFields fields;
    for (const QString& key : PROPERTY_KEYS) {
        PropertyField f;
        f.enabled = enabled_for(element, block_selected(), key);
        const Json value = element.is_object() ? element.value(key.toStdString(), Json()) : Json();
        if (is_check(key))
            f.checked = value.is_boolean() ? value.get<bool>() : (value.is_number() && value.get<double>() != 0);
        else if (key == QStringLiteral("color"))
            f.text = color_text(value);
        else if (key == QStringLiteral("literal"))
            f.text = is_fixed_text(element) ? qstr(element["binding"]).mid(1) : QString();
        else if (key == QStringLiteral("align"))
            f.text = value.is_string() ? qstr(value) : QString();
        else
            f.text = number_text(value);
        fields[key] = f;
    }
    return fields;
}

QString EditorState::heading() const
{
    if (block_selected())
        return QStringLiteral("Alle Duellblöcke");
    return qstr(target().value("label", Json("")));
}

int EditorState::columns() const
{
    const Json columns = m_template.value("block", Json::object()).value("columns", Json(1));
    return columns.is_number() && columns.get<double>() == 2 ? 2 : 1;
}

bool EditorState::apply_properties(const PropertyFields& fields)
{
    const Json& element = target();
    if (!element.is_object())
        return false;
    Json updated = element;
    for (const QString& key : PROPERTY_KEYS) {
        if (!enabled_for(element, block_selected(), key) || !fields.contains(key))
            continue;
        const PropertyField& f = fields[key];
        const std::string k = key.toStdString();
        if (key == QStringLiteral("literal"))
            updated["binding"] = jstr(QStringLiteral("=") + f.text);
        else if (key == QStringLiteral("color"))
            updated[k] = color_value(f.text);
        else if (is_check(key))
            updated[k] = f.checked;
        else if (key == QStringLiteral("align"))
            updated[k] = jstr(f.text);
        else if (is_number_key(key)) {
            try {
                updated[k] = read_number(f.text);
            } catch (const InputError& e) {
                throw InputError(property_label(key) + QStringLiteral(": ") + e.message());
            }
        }
    }
    Json trial = m_template;
    if (block_selected())
        trial["block"] = updated;
    else
        for (Json& node : trial["nodes"])
            if (node.is_object() && node.value("id", Json()) == jstr(m_selected))
                node = updated;
    validate_template(trial);
    if (trial == m_template)
        return false;
    checkpoint();
    m_template = std::move(trial);
    return true;
}

bool EditorState::change_columns(int columns)
{
    Json updated = arrange_blocks(m_template, columns);
    if (updated == m_template)
        return false;
    checkpoint();
    m_template = std::move(updated);
    return true;
}

bool EditorState::set_name(const QString& name)
{
    if (m_template.value("name", Json()) == jstr(name))
        return false;
    checkpoint();
    m_template["name"] = jstr(name);
    return true;
}

} // namespace tarvo::layout
