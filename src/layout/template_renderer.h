#pragma once

#include "core/json_form.h"
#include "reports/match_record.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarvo::layout {

// The canvas box of one drawn node instance, not rounded.
struct Region {
    QString id;
    int index = 0; // block index, 0 for a page node
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// A rendered page; regions and warnings are filled in the lenient manner only.
struct Rendered {
    QImage page; // RGB, the template's canvas size
    QList<Region> regions;
    QStringList warnings;
};

// Draws one page of `record` with `tmpl` (null: active_template of the settings).
// Strict (with_regions false): any layout warning fails the page with an InputError.
// Lenient (with_regions true): the page comes back with its regions and warnings.
Rendered render_template(const reports::MatchRecord& record, const Json& settings, const Json& tmpl = Json(),
    bool with_regions = false, int row_start = 0, int page_number = 1, int page_total = 1);

// The paragraphs of a report text: split at blank lines, trimmed, empty pieces dropped.
QStringList paragraphs(const QString& text);

} // namespace tarvo::layout
