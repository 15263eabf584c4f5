#include "layout/template_model.h"

#include "canvas/canvas.h"
#include "core/errors.h"

#include <cmath>
#include <set>

namespace tarvo::layout {

namespace {

const std::set<std::string> KINDS = { "text", "paragraph", "values", "logo", "rect", "polygon", "ellipse" };

bool finite_number(const Json& value)
{
    return value.is_number() && std::isfinite(value.get<double>());
}

QString label_of(const Json& object)
{
    const auto it = object.find("label");
    if (it != object.end() && it->is_string())
        return qstr(*it);
    return {};
}

void check_range(const Json& object, const QString& label, const char* key, int lo, int hi)
{
    const auto it = object.find(key);
    if (it != object.end() && finite_number(*it)) {
        const double v = it->get<double>();
        if (v >= lo && v <= hi)
            return;
    }
    throw InputError(
        QStringLiteral("%1: %2 muss zwischen %3 und %4 liegen.").arg(label, QString::fromLatin1(key)).arg(lo).arg(hi));
}

void check_optional_range(const Json& object, const QString& label, const char* key, int lo, int hi)
{
    if (object.contains(key))
        check_range(object, label, key, lo, hi);
}

void check_position(const Json& object, const QString& label)
{
    check_range(object, label, "x", 0, 1080);
    check_range(object, label, "y", 0, 1920);
    check_range(object, label, "w", 1, 1080);
    check_range(object, label, "h", 1, 1920);
}

const Json& required(const Json& node, const char* key)
{
    const auto it = node.find(key);
    if (it == node.end())
        throw InputError(QStringLiteral("Einem Vorlagenelement fehlt „%1“.").arg(QString::fromLatin1(key)));
    return *it;
}

void check_header(const Json& t)
{
    if (!t.is_object())
        throw InputError(QStringLiteral("Unbekanntes Vorlagenformat."));
    const Json version = t.value("version", Json());
    const Json count = t.value("count", Json());
    if (!version.is_number() || version != 1 || !count.is_number() || (count != 4 && count != 6))
        throw InputError(QStringLiteral("Unbekanntes Vorlagenformat."));
    const Json canvas = t.value("canvas", Json::array({ 1080, 1920 }));
    if (canvas != Json::array({ 1080, 1920 }) && canvas != Json::array({ 1080, 1080 }))
        throw InputError(QStringLiteral("Unbekanntes Bildformat."));
    const Json repeat = t.value("repeat", count);
    if (!repeat.is_number() || (repeat != 0 && repeat != 2 && repeat != 4 && repeat != 6))
        throw InputError(QStringLiteral("Ungültige Zahl von Duellblöcken."));
    if (t.contains("base")) {
        const Json& base = t["base"];
        bool ok = base.is_array() && base.size() == 2;
        for (size_t i = 0; ok && i < 2; ++i)
            ok = finite_number(base[i]) && base[i].get<double>() >= 1 && base[i].get<double>() <= 1920;
        if (!ok)
            throw InputError(QStringLiteral("Ungültige Blockbasis."));
    }
    const auto nodes = t.find("nodes");
    if (nodes == t.end() || !nodes->is_array() || nodes->size() > 160)
        throw InputError(QStringLiteral("Ungültige Anzahl Vorlagenelemente."));
}

void check_node(const Json& node, std::vector<const Json*>& seen_ids)
{
    const QString label = label_of(node);
    const Json& id = required(node, "id");
    for (const Json* earlier : seen_ids)
        if (*earlier == id)
            throw InputError(QStringLiteral("Doppelte Elementkennung."));
    seen_ids.push_back(&id);
    const Json& kind = required(node, "kind");
    const Json& group = required(node, "group");
    if (!kind.is_string() || !KINDS.count(kind.get<std::string>()) || (group != "duel" && group != "page"))
        throw InputError(QStringLiteral("Unbekanntes Vorlagenelement."));
    check_range(node, label, "size", 6, 180);
    check_range(node, label, "opacity", 0, 100);
    check_optional_range(node, label, "radius", 0, 300);
    check_optional_range(node, label, "slant", 0, 1080);
    check_optional_range(node, label, "lines", 1, 4);
    const Json align = node.value("align", Json());
    if (align != "links" && align != "mitte" && align != "rechts")
        throw InputError(QStringLiteral("Ungültige Textausrichtung."));
    const Json& color = required(node, "color");
    if (!color.is_string())
        throw InputError(QStringLiteral("Die Farbe eines Vorlagenelements muss ein Text sein."));
    const QString text = qstr(color);
    for (const ColorRef& c : COLORS)
        if (c.reference == text)
            return;
    canvas::parse_color(text);
}

} // namespace

void validate_template(const Json& t)
{
    check_header(t);
    const auto block_it = t.find("block");
    if (block_it == t.end() || !block_it->is_object())
        throw InputError(QStringLiteral("Der Vorlage fehlen die Duellblöcke."));
    const Json& block = *block_it;
    const Json& nodes = t["nodes"];
    for (const Json& node : nodes)
        if (!node.is_object())
            throw InputError(QStringLiteral("Ein Vorlagenelement ist kein Objekt."));
    const QString block_label = QStringLiteral("Duellblöcke");
    check_position(block, block_label);
    for (const Json& node : nodes)
        check_position(node, label_of(node));
    check_range(block, block_label, "gap", 0, 500);
    const Json columns = block.value("columns", Json(1));
    if (!columns.is_number() || (columns != 1 && columns != 2))
        throw InputError(QStringLiteral("Eine oder zwei Spalten wählen."));
    check_optional_range(block, block_label, "column_gap", 0, 500);
    std::vector<const Json*> seen_ids;
    for (const Json& node : nodes)
        check_node(node, seen_ids);
}

} // namespace tarvo::layout
