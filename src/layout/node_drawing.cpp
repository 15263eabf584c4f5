#include "layout/node_drawing.h"

#include "canvas/club_themes.h"
#include "canvas/lanczos.h"
#include "core/errors.h"
#include "layout/text_drawing.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <list>
#include <mutex>

namespace tarvo::layout {

using canvas::round_half_even;

namespace {

QString text_of(const Json& node, const char* key, const QString& fallback)
{
    const auto it = node.find(key);
    if (it == node.end() || it->is_null())
        return fallback;
    return it->is_string() ? qstr(*it) : QString::fromStdString(it->dump());
}

double number_of(const Json& node, const char* key, double fallback)
{
    const auto it = node.find(key);
    return it != node.end() && it->is_number() ? it->get<double>() : fallback;
}

bool truthy(const Json& node, const char* key)
{
    const auto it = node.find(key);
    if (it == node.end() || it->is_null())
        return false;
    if (it->is_boolean())
        return it->get<bool>();
    if (it->is_number())
        return it->get<double>() != 0;
    return !it->empty() && !(it->is_string() && it->get<std::string>().empty());
}

TextStyle style_of(RenderContext& ctx, const NodeInstance& n)
{
    const int lines = int(number_of(n.node, "lines", 1));
    return TextStyle { ctx.face(n.font_size, truthy(n.node, "bold")), n.color,
        align_factor(text_of(n.node, "align", QString())), lines, n.label };
}

// One decoded and shrunk logo; the key includes the file's size and time so edits are seen.
struct LogoEntry {
    QString path;
    qint64 bytes;
    QDateTime modified;
    int w;
    int h;
    QImage image;
};

QImage load_logo(const QString& path)
{
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull())
        throw PlatformError(
            QStringLiteral("Das Logo „%1“ kann nicht geöffnet werden.").arg(path), reader.errorString());
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage shrink_to_fit(const QImage& image, int w, int h)
{
    if (image.width() <= w && image.height() <= h)
        return image;
    const double scale = std::min(double(w) / image.width(), double(h) / image.height());
    const int nw = std::clamp(round_half_even(image.width() * scale), 1, w);
    const int nh = std::clamp(round_half_even(image.height() * scale), 1, h);
    return canvas::resize_lanczos(image, nw, nh);
}

void draw_shape(QPainter& p, const NodeInstance& n, const QString& kind)
{
    const double w = n.box.w;
    const double h = n.box.h;
    p.setPen(Qt::NoPen);
    p.setBrush(n.color);
    if (kind == QStringLiteral("rect")) {
        // both corners are included, so the filled area is one pixel wider and higher than the box
        const QRectF area(0, 0, w + 1, h + 1);
        const double radius = number_of(n.node, "radius", 0) * std::min(n.box.sx, n.box.sy);
        if (radius <= 0) {
            p.fillRect(area, n.color);
        } else {
            QPainterPath path;
            path.addRoundedRect(area, radius, radius);
            p.drawPath(path);
        }
    } else if (kind == QStringLiteral("ellipse")) {
        p.drawEllipse(QRectF(0, 0, w + 1, h + 1));
    } else {
        const double slant = std::min(w, number_of(n.node, "slant", 0) * n.box.sx);
        const QPointF corners[4] = { { 0, 0 }, { w + 1, 0 }, { w + 1, h + 1 }, { slant, h + 1 } };
        p.drawPolygon(corners, 4);
    }
}

} // namespace

QImage fitted_logo(const QString& path, int w, int h)
{
    static std::mutex mutex;
    static std::list<LogoEntry> cache; // most recent first
    const QFileInfo info(path);
    const qint64 bytes = info.exists() ? info.size() : -1;
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    {
        const std::lock_guard<std::mutex> lock(mutex);
        for (auto it = cache.begin(); it != cache.end(); ++it) {
            if (it->path == path && it->bytes == bytes && it->modified == modified && it->w == w && it->h == h) {
                cache.splice(cache.begin(), cache, it);
                return cache.front().image;
            }
        }
    }
    const QImage image = shrink_to_fit(load_logo(path), w, h);
    const std::lock_guard<std::mutex> lock(mutex);
    cache.push_front({ path, bytes, modified, w, h, image });
    if (cache.size() > 16)
        cache.pop_back();
    return image;
}

void draw_node(RenderContext& ctx, QPainter& p, const NodeInstance& n)
{
    const QString kind = text_of(n.node, "kind", QString());
    if (kind == QStringLiteral("text")) {
        const QString text = binding_text(ctx, text_of(n.node, "binding", QStringLiteral("=")), n.row, n.index);
        draw_text(ctx, p, style_of(ctx, n), text, QRectF(0, 0, n.box.w, n.box.h));
    } else if (kind == QStringLiteral("values")) {
        const QString binding = text_of(n.node, "binding", QString());
        const TextStyle style = style_of(ctx, n);
        const double row_h = n.box.h / 4;
        for (int j = 0; j < 4; ++j)
            draw_text(ctx, p, style, values_text(ctx, binding, n.row, j), QRectF(0, j * row_h, n.box.w, row_h));
    } else if (kind == QStringLiteral("paragraph")) {
        const QString text = binding_text(ctx, text_of(n.node, "binding", QStringLiteral("report")), n.row, n.index);
        draw_paragraph(ctx, p, style_of(ctx, n), text, n.box.w, n.box.h);
    } else if (kind == QStringLiteral("logo")) {
        const QString logo = text_of(ctx.settings, "logo", QString());
        const QString path = logo.isEmpty() ? canvas::default_logo() : canvas::logo_path(logo);
        p.drawImage(QPoint(0, 0),
            fitted_logo(path, std::max(1, round_half_even(n.box.w)), std::max(1, round_half_even(n.box.h))));
    } else {
        draw_shape(p, n, kind);
    }
}

} // namespace tarvo::layout
