#pragma once

#include "layout/render_context.h"
#include "layout/template_model.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

namespace tarvo::layout {

// One node instance as the renderer hands it to the drawing code.
struct NodeInstance {
    const Json& node;
    NodeBox box;
    int row = 0; // starter row of its texts
    int index = 0; // block index
    QColor color;
    int font_size = 6;
    QString label;
};

// Draws the node's content into a layer whose top-left corner is the painter's origin.
void draw_node(RenderContext& ctx, QPainter& p, const NodeInstance& n);

// The logo file of the settings shrunk to fit w x h (never enlarged); cached per file state.
QImage fitted_logo(const QString& path, int w, int h);

} // namespace tarvo::layout
