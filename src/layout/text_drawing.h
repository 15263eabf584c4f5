#pragma once

#include "layout/render_context.h"

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace tarvo::layout {

// How one node sets its text; the painter's origin is the top-left corner of the node's layer.
struct TextStyle {
    const Face& face;
    QColor color;
    double align = 0; // 0 left, 0.5 centre, 1 right
    int lines = 1;
    QString label; // starts every warning about the node
};

// The text rule: lines laid out greedily, each line squeezed to the box width when too wide.
void draw_text(RenderContext& ctx, QPainter& p, const TextStyle& style, const QString& text, const QRectF& box);

// Running text wrapped to the width w and cut at the bottom of the height h.
void draw_paragraph(RenderContext& ctx, QPainter& p, const TextStyle& style, const QString& text, double w, double h);

// The lines of a text for the text rule (exposed for tests).
QStringList text_lines(const QFontMetricsF& metrics, const QString& text, double width, int lines);

// The lines of a paragraph text wrapped to `width` (exposed for tests).
QStringList paragraph_lines(const QFontMetricsF& metrics, const QString& text, double width);

// 0, 0.5 or 1 for "links", "mitte", "rechts".
double align_factor(const QString& align);

} // namespace tarvo::layout
