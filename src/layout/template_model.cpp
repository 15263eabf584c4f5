#include "layout/template_model.h"

#include "canvas/club_themes.h"
#include "core/errors.h"

#include <QDir>
#include <QFile>

#include <climits>
#include <cmath>

namespace tarvo::layout {

const QList<ColorRef> COLORS = {
    { QStringLiteral("Text"), QStringLiteral("@text") },
    { QStringLiteral("Gedämpft"), QStringLiteral("@muted") },
    { QStringLiteral("Akzent"), QStringLiteral("@accent") },
    { QStringLiteral("Hintergrund"), QStringLiteral("@background") },
    { QStringLiteral("2. Hintergrund"), QStringLiteral("@panel") },
};

namespace {

const Json& field(const Json& object, const char* key)
{
    static const Json none;
    if (!object.is_object())
        return none;
    auto it = object.find(key);
    return it == object.end() ? none : *it;
}

double number_or(const Json& value, double fallback)
{
    return value.is_number() ? value.get<double>() : fallback;
}

// a count of the template as a whole number; the fallback where it is no number or leaves int
int whole_or(const Json& value, int fallback)
{
    const double v = number_or(value, fallback);
    return std::isfinite(v) && v > INT_MIN - 1.0 && v < INT_MAX + 1.0 ? int(v) : fallback;
}

const Json& block_of(const Json& t)
{
    const Json& block = field(t, "block");
    if (!block.is_object())
        throw InputError(QStringLiteral("Der Vorlage fehlen die Duellblöcke."));
    return block;
}

} // namespace

int template_count(const Json& t)
{
    return whole_or(field(t, "count"), 0);
}

int template_repeat(const Json& t)
{
    const Json& repeat = field(t, "repeat");
    return repeat.is_number() ? whole_or(repeat, 0) : template_count(t);
}

QList<double> template_base(const Json& t)
{
    const Json& base = field(t, "base");
    if (base.is_array() && base.size() == 2 && base[0].is_number() && base[1].is_number())
        return { base[0].get<double>(), base[1].get<double>() };
    return { 948, template_count(t) == 4 ? 278.0 : 207.0 };
}

std::pair<int, int> template_canvas(const Json& t)
{
    const Json& canvas = field(t, "canvas");
    if (canvas.is_array() && canvas.size() == 2 && canvas[0].is_number() && canvas[1].is_number())
        return { whole_or(canvas[0], 1080), whole_or(canvas[1], 1920) };
    return { 1080, 1920 };
}

Json normalize_template(const Json& t)
{
    Json copy = t;
    if (copy.is_object() && copy.contains("block") && copy["block"].is_object()) {
        Json& block = copy["block"];
        if (!block.contains("columns"))
            block["columns"] = 1;
        if (!block.contains("column_gap"))
            block["column_gap"] = 24;
    }
    return copy;
}

BlockBox block_geometry(const Json& t, int index)
{
    const Json& block = block_of(t);
    const int columns = std::max(1, whole_or(field(block, "columns"), 1));
    const double column_gap = number_or(field(block, "column_gap"), 24);
    const int column = index % columns;
    const int row = index / columns;
    const double w = number_or(field(block, "w"), 0);
    const double h = number_or(field(block, "h"), 0);
    return { number_or(field(block, "x"), 0) + column * (w + column_gap),
        number_or(field(block, "y"), 0) + row * (h + number_or(field(block, "gap"), 0)), w, h };
}

NodeBox geometry(const Json& t, const Json& node, int index)
{
    const double x = number_or(field(node, "x"), 0);
    const double y = number_or(field(node, "y"), 0);
    const double w = number_or(field(node, "w"), 0);
    const double h = number_or(field(node, "h"), 0);
    if (field(node, "group") != "duel")
        return { x, y, w, h, 1, 1 };
    const BlockBox block = block_geometry(t, index);
    const QList<double> base = template_base(t);
    const double sx = block.w / base[0];
    const double sy = block.h / base[1];
    return { block.x + x * sx, block.y + y * sy, w * sx, h * sy, sx, sy };
}

Json arrange_blocks(const Json& t, int columns)
{
    if (columns != 1 && columns != 2)
        throw InputError(QStringLiteral("Eine oder zwei Spalten wählen."));
    Json copy = normalize_template(t);
    const Json& block = block_of(copy);
    // the grid below is worked out from counts the template check allows only: 0 columns would
    // divide by zero, a count beyond int would wrap
    const Json& stored_columns = field(block, "columns");
    if (stored_columns != 1 && stored_columns != 2)
        throw InputError(QStringLiteral("Eine oder zwei Spalten wählen."));
    const int old_columns = stored_columns.get<int>();
    if (columns == old_columns)
        return copy;
    const Json& stored_repeat = field(copy, "repeat");
    const Json repeat_value = stored_repeat.is_null() ? field(copy, "count") : stored_repeat;
    if (repeat_value != 0 && repeat_value != 2 && repeat_value != 4 && repeat_value != 6)
        throw InputError(QStringLiteral("Ungültige Zahl von Duellblöcken."));
    const int repeat = repeat_value.get<int>();
    if (repeat == 0)
        return copy;
    const int old_rows = (repeat + old_columns - 1) / old_columns;
    const int new_rows = (repeat + columns - 1) / columns;
    const double w = number_or(field(block, "w"), 0);
    const double h = number_or(field(block, "h"), 0);
    const double gap = number_or(field(block, "gap"), 0);
    const double column_gap = number_or(field(block, "column_gap"), 24);
    const double outer_w = old_columns * w + (old_columns - 1) * column_gap;
    const double outer_h = old_rows * h + (old_rows - 1) * gap;
    const double new_w = (outer_w - (columns - 1) * column_gap) / columns;
    const double new_h = (outer_h - (new_rows - 1) * gap) / new_rows;
    if (new_w < 1 || new_h < 1)
        throw InputError(QStringLiteral("Abstände sind für diese Anordnung zu groß. Bitte zuerst verkleinern."));
    Json& out = copy["block"];
    out["columns"] = columns;
    out["w"] = new_w;
    out["h"] = new_h;
    validate_template(copy);
    return copy;
}

Json default_template(int count)
{
    if (count != 6)
        return legacy_default_template(count);
    const QString path
        = QDir(canvas::resource_folder()).filePath(QStringLiteral("templates/6er-9x16-ausfuehrlich.json"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(
            QStringLiteral("Die Standardvorlage „%1“ kann nicht gelesen werden.").arg(path), file.errorString());
    Json t = parse_json(file.readAll(), path);
    validate_template(t);
    return t;
}

Json active_template(const Json& settings, int count)
{
    const Json& active = field(settings, "active_layouts");
    const Json& stored = field(settings, "layout_templates");
    const Json& id = field(active, QString::number(count).toStdString().c_str());
    if (id.is_string()) {
        const Json& t = field(stored, id.get<std::string>().c_str());
        if (t.is_object() && !t.empty() && field(t, "count").is_number() && field(t, "count") == count)
            return normalize_template(t);
    }
    return default_template(count);
}

} // namespace tarvo::layout
