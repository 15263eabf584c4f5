#include "emblem.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

namespace {

QPainterPath outline(Emblem::Shape shape, const QRectF& r)
{
    QPainterPath p;
    switch (shape) {
    case Emblem::Circle:
        p.addEllipse(r);
        break;
    case Emblem::RoundedSquare:
        p.addRoundedRect(r, r.width() * 0.18, r.height() * 0.18);
        break;
    case Emblem::Diamond:
        p.moveTo(r.center().x(), r.top());
        p.lineTo(r.right(), r.center().y());
        p.lineTo(r.center().x(), r.bottom());
        p.lineTo(r.left(), r.center().y());
        p.closeSubpath();
        break;
    case Emblem::Hexagon:
        for (int i = 0; i < 6; ++i) {
            const double a = std::numbers::pi / 3 * i - std::numbers::pi / 2;
            const QPointF pt(
                r.center().x() + r.width() / 2 * std::cos(a), r.center().y() + r.height() / 2 * std::sin(a));
            i == 0 ? p.moveTo(pt) : p.lineTo(pt);
        }
        p.closeSubpath();
        break;
    case Emblem::Shield: {
        const double w = r.width(), h = r.height();
        p.moveTo(r.left() + w * 0.08, r.top());
        p.lineTo(r.right() - w * 0.08, r.top());
        p.cubicTo(r.right(), r.top(), r.right(), r.top() + h * 0.1, r.right(), r.top() + h * 0.2);
        p.lineTo(r.right(), r.top() + h * 0.5);
        p.cubicTo(
            r.right(), r.top() + h * 0.78, r.center().x() + w * 0.2, r.bottom() - h * 0.08, r.center().x(), r.bottom());
        p.cubicTo(
            r.center().x() - w * 0.2, r.bottom() - h * 0.08, r.left(), r.top() + h * 0.78, r.left(), r.top() + h * 0.5);
        p.lineTo(r.left(), r.top() + h * 0.2);
        p.cubicTo(r.left(), r.top() + h * 0.1, r.left(), r.top(), r.left() + w * 0.08, r.top());
        p.closeSubpath();
        break;
    }
    }
    return p;
}

// A ninepin silhouette: round head, narrow neck, wide belly, flat foot.
QPainterPath ninepin(const QPointF& top, double height)
{
    const double u = height / 10;
    const double x = top.x(), y = top.y();
    QPainterPath p;
    p.moveTo(x, y);
    p.cubicTo(x + 1.1 * u, y, x + 1.2 * u, y + 1.6 * u, x + 0.55 * u, y + 2.6 * u);
    p.cubicTo(x + 2.0 * u, y + 4.2 * u, x + 1.9 * u, y + 7.5 * u, x + 0.9 * u, y + 10 * u);
    p.lineTo(x - 0.9 * u, y + 10 * u);
    p.cubicTo(x - 1.9 * u, y + 7.5 * u, x - 2.0 * u, y + 4.2 * u, x - 0.55 * u, y + 2.6 * u);
    p.cubicTo(x - 1.2 * u, y + 1.6 * u, x - 1.1 * u, y, x, y);
    p.closeSubpath();
    return p;
}

// Sets one line centred on cx, its cap height fitted into `box_height`, never wider than max_width.
void centred_text(QPainter& painter, const QFont& base, const QString& text, double cx, double top, double box_height,
    double max_width)
{
    QFont f = base;
    f.setPixelSize(int(box_height * 1.35));
    QPainterPath path;
    path.addText(0, 0, f, text);
    QRectF bounds = path.boundingRect();
    double scale = box_height / bounds.height();
    if (bounds.width() * scale > max_width)
        scale = max_width / bounds.width();
    QTransform t;
    t.translate(cx - bounds.center().x() * scale, top + box_height / 2 - bounds.center().y() * scale);
    t.scale(scale, scale);
    painter.drawPath(t.map(path));
}

} // namespace

QImage draw_emblem(const Emblem& e, int size, const QString& font_file)
{
    const int id = QFontDatabase::addApplicationFont(font_file);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    QFont font(families.value(0));
    font.setWeight(QFont::Bold);

    const bool jpeg = e.file.endsWith(QStringLiteral(".jpg"));
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(jpeg ? QColor(Qt::white) : QColor(Qt::transparent));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    const double s = size;
    const QRectF outer(s * 0.03, s * 0.03, s * 0.94, s * 0.94);
    p.setBrush(e.accent);
    p.drawPath(outline(e.shape, outer));
    const double inset = e.shape == Emblem::Diamond ? s * 0.075 : s * 0.05;
    p.setBrush(e.background);
    p.drawPath(outline(e.shape, outer.adjusted(inset, inset, -inset, -inset)));
    // a thin white ring inside the accent edge
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 170), s * 0.008));
    const double ring = inset + s * 0.025;
    p.drawPath(outline(e.shape, outer.adjusted(ring, ring, -ring, -ring)));
    p.setPen(Qt::NoPen);

    const double pin_h = e.shape == Emblem::Diamond ? s * 0.2 : s * 0.26;
    const double pin_top = e.shape == Emblem::Diamond ? s * 0.2 : s * 0.15;
    const double spacing = s * 0.12;
    for (int i = 0; i < e.pins; ++i) {
        const double offset = (i - (e.pins - 1) / 2.0) * spacing;
        const double lift = e.pins > 1 && i == (e.pins - 1) / 2 && e.pins % 2 ? -s * 0.03 : 0;
        p.setBrush(Qt::white);
        p.drawPath(ninepin(QPointF(s / 2 + offset, pin_top + lift), pin_h));
        p.setBrush(e.accent);
        p.drawRect(QRectF(s / 2 + offset - s * 0.028, pin_top + lift + pin_h * 0.3, s * 0.056, pin_h * 0.05));
    }

    // the diamond narrows towards its bottom corner, so its lines sit higher and narrower
    const bool diamond = e.shape == Emblem::Diamond;
    const double text_width = diamond ? s * 0.42 : s * 0.62;
    p.setBrush(Qt::white);
    centred_text(p, font, e.initials, s / 2, diamond ? s * 0.45 : s * 0.5, s * 0.15, text_width);
    if (!e.motto.isEmpty()) {
        p.setBrush(e.accent);
        centred_text(
            p, font, e.motto, s / 2, diamond ? s * 0.64 : s * 0.7, s * 0.055, diamond ? s * 0.3 : text_width * 0.85);
    }
    p.end();
    return img;
}
