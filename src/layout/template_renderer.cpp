#include "layout/template_renderer.h"

#include "canvas/club_themes.h"
#include "core/errors.h"
#include "layout/node_drawing.h"
#include "layout/template_model.h"

#include <QRegularExpression>

#include <cmath>

namespace tarvo::layout {

using canvas::round_half_even;

namespace {

QString node_label(const Json& node)
{
    const auto it = node.find("label");
    return it != node.end() && it->is_string() ? qstr(*it) : QString();
}

bool is_visible(const Json& node)
{
    const auto it = node.find("visible");
    if (it == node.end())
        return true;
    if (it->is_boolean())
        return it->get<bool>();
    if (it->is_number())
        return it->get<double>() != 0;
    return !it->is_null() && !(it->is_string() && it->get<std::string>().empty());
}

// Saves the painter's state and restores it on every way out, errors included.
class PainterState {
public:
    explicit PainterState(QPainter& p)
        : m_p(p)
    {
        m_p.save();
    }
    ~PainterState() { m_p.restore(); }
    PainterState(const PainterState&) = delete;
    PainterState& operator=(const PainterState&) = delete;

private:
    QPainter& m_p;
};

// A transparent layer for nodes drawn at partial opacity; one per thread, grown as needed.
QImage& scratch_layer(int w, int h)
{
    thread_local QImage layer;
    if (layer.width() < w || layer.height() < h)
        layer = QImage(std::max(w, layer.width()), std::max(h, layer.height()), QImage::Format_ARGB32_Premultiplied);
    return layer;
}

void set_hints(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// Draws one node instance into its layer and composites the layer onto the page.
void draw_instance(RenderContext& ctx, QPainter& page, const NodeInstance& n, double opacity)
{
    const int lw = std::max(1, int(std::ceil(n.box.w)) + 1);
    const int lh = std::max(1, int(std::ceil(n.box.h)) + 12);
    const QPoint at(round_half_even(n.box.x), round_half_even(n.box.y));
    if (opacity >= 100) {
        // a fully opaque layer composites exactly like drawing in place, clipped to the layer
        const PainterState state(page);
        page.translate(at);
        page.setClipRect(QRect(0, 0, lw, lh));
        draw_node(ctx, page, n);
        return;
    }
    QImage& layer = scratch_layer(lw, lh);
    {
        QPainter p(&layer);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(0, 0, lw, lh), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        set_hints(p);
        p.setClipRect(QRect(0, 0, lw, lh));
        draw_node(ctx, p, n);
    }
    page.setOpacity(std::max(0.0, opacity) / 100);
    page.drawImage(at, layer, QRect(0, 0, lw, lh));
    page.setOpacity(1);
}

} // namespace

QStringList paragraphs(const QString& text)
{
    // a line of only non-breaking or other Unicode blanks is a blank line too
    static const QRegularExpression blank_line(
        QStringLiteral("\\n\\s*\\n"), QRegularExpression::UseUnicodePropertiesOption);
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList result;
    for (const QString& piece : normalised.split(blank_line)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            result.append(trimmed);
    }
    return result;
}

Rendered render_template(const reports::MatchRecord& record, const Json& settings, const Json& tmpl, bool with_regions,
    int row_start, int page_number, int page_total)
{
    const QStringList details = canvas::validate_details(record);
    if (!details.isEmpty())
        throw InputError(details.join(QLatin1Char('\n')));
    const int rows = int(record.rows.size());
    const Json active = tmpl.is_null() ? active_template(settings, rows) : Json();
    const Json& t = tmpl.is_null() ? active : tmpl;
    validate_template(t);
    if (template_count(t) != rows)
        throw InputError(QStringLiteral("Vorlage passt nicht zur Mannschaftsgröße."));
    const Json effective = canvas::overlay(canvas::merged_settings(settings), t.value("theme", Json::object()));
    const auto [canvas_w, canvas_h] = template_canvas(t);
    const int repeat = template_repeat(t);
    if (row_start < 0 || row_start > rows - repeat) // never row_start + repeat: it may leave int
        throw InputError(QStringLiteral("Duellseite passt nicht zum Spielbericht."));
    canvas::Graphic graphic(QSize(canvas_w, canvas_h), effective);

    RenderContext ctx(record, effective, graphic, row_start, page_number, page_total);
    Rendered result;
    {
        QPainter page(&graphic.im);
        set_hints(page);
        for (const Json& node : t["nodes"]) {
            if (!is_visible(node))
                continue;
            const bool duel = node["group"] == "duel";
            const int instances = duel ? repeat : 1;
            const QString label = node_label(node);
            const QColor color = graphic.color(qstr(node["color"]));
            const double size = node["size"].get<double>();
            const double opacity = node["opacity"].get<double>();
            for (int index = 0; index < instances; ++index) {
                const NodeBox box = geometry(t, node, index);
                result.regions.append({ qstr(node["id"].is_string() ? node["id"] : Json(node["id"].dump())), index,
                    box.x, box.y, box.x + box.w, box.y + box.h });
                if (box.x + box.w > canvas_w + 0.5 || box.y + box.h > canvas_h + 0.5)
                    ctx.warnings.append(label + QStringLiteral(": außerhalb der Bildfläche."));
                const int font_size = std::max(6, round_half_even(size * std::min(box.sx, box.sy)));
                const NodeInstance n { node, box, duel ? row_start + index : 0, index, color, font_size, label };
                draw_instance(ctx, page, n, opacity);
            }
        }
    }
    ctx.warnings.removeDuplicates();
    if (!with_regions) {
        if (!ctx.warnings.isEmpty())
            throw InputError(ctx.warnings.join(QLatin1Char('\n')));
        result.regions.clear();
    } else {
        result.warnings = ctx.warnings;
    }
    result.page = std::move(graphic.im);
    return result;
}

} // namespace tarvo::layout
