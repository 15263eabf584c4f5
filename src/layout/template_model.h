#pragma once

#include "core/json_form.h"

#include <QList>
#include <QString>

namespace tarvo::layout {

// One palette colour as the editor offers it.
struct ColorRef {
    QString name; // "Gedämpft"
    QString reference; // "@muted"
};

// The five palette references, in the editor's order.
extern const QList<ColorRef> COLORS;

// The box of one duel block in canvas pixels.
struct BlockBox {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
};

// The canvas box of one node instance and the scale factors of its block.
struct NodeBox {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    double sx = 1;
    double sy = 1;
};

// InputError with the message of the first rule the template breaks.
void validate_template(const Json& t);

// A copy whose block has `columns` and `column_gap` (1 and 24 where absent).
Json normalize_template(const Json& t);

// Where duel block `index` lies; blocks are numbered in reading order.
BlockBox block_geometry(const Json& t, int index = 0);

// The canvas box of `node` in block `index` (page nodes ignore the index); nothing is rounded.
NodeBox geometry(const Json& t, const Json& node, int index = 0);

// A new template with the block grid re-cut into `columns` (1 or 2) inside the same outer size.
Json arrange_blocks(const Json& t, int columns);

// The built-in main-scope template for `count` duels (six: read from the resource folder).
Json default_template(int count);

// The built-in layout for four or six duels.
Json legacy_default_template(int count);

// The main-scope template for `count` duels under the graphic settings.
Json active_template(const Json& settings, int count);

// Helpers shared by the layout modules.
int template_count(const Json& t); // `count` as a whole number
int template_repeat(const Json& t); // `repeat`, absent: `count`
QList<double> template_base(const Json& t); // `base`, absent: the default for `count`
std::pair<int, int> template_canvas(const Json& t); // `canvas`, absent: 1080 × 1920

} // namespace tarvo::layout
