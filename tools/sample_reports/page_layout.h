#pragma once

#include "match_sheet.h"

#include <QString>

#include <vector>

namespace tarvo::samples {

// A4 in points; y grows downwards from the top edge.
constexpr double PAGE_WIDTH = 595.28;
constexpr double PAGE_HEIGHT = 841.89;

// One piece of text drawn at a baseline point; `right` anchors its right end at x.
struct Cell {
    double x = 0;
    double y = 0;
    QString text;
    double size = 8;
    bool bold = false;
    bool right = false;
};

struct Rule {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Cells in drawing order; both writers draw them in exactly this order.
struct Page {
    std::vector<Cell> cells;
    std::vector<Rule> rules;
};

// The printed report: header, one block per duel, separators, footer, signatures, page numbers.
std::vector<Page> lay_out(const MatchSheet& sheet);

} // namespace tarvo::samples
