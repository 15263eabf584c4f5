#pragma once

#include "page_layout.h"

#include <QByteArray>

#include <vector>

namespace tarvo::samples {

// The printed report as the input of another producer, which tools/sample_reports/producer_forms.sh
// turns into PDF: the same cells at the same places, each written the way that producer's users write.

// An HTML table per page, one table row per printed row, for a browser's print to PDF.
QByteArray html_table(const std::vector<Page>& pages);

// HTML rows of absolutely placed cells whose two-part headings float their right half, as web
// pages lay out a title with something beside it; browsers draw floats before the rows around them.
QByteArray html_floating(const std::vector<Page>& pages);

// A flat OpenDocument text, one paragraph per printed row with a tab stop for each cell.
QByteArray flat_odt(const std::vector<Page>& pages);

// How the PostScript draws the row between two starters.
enum class GapRows {
    no_break_space, // code 0xA0, which Latin-1 names "space"
    space, // the blank of code 0x20, as a re-print that lost the no-break space draws it
    none, // not at all
};

// PostScript with Helvetica in Latin-1.
QByteArray postscript(const std::vector<Page>& pages, GapRows gap_rows = GapRows::no_break_space);

} // namespace tarvo::samples
