#pragma once

#include "canvas/canvas.h"
#include "core/json_form.h"
#include "reports/match_record.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

namespace tarvo::layout {

// One face at one pixel size with its metrics, made once per page.
struct Face {
    QFont font;
    QFontMetricsF metrics;
    int size;
};

// What every node of one page is drawn with.
struct RenderContext {
    RenderContext(const reports::MatchRecord& record_, const Json& settings_, canvas::Graphic& graphic_, int row_start_,
        int page_number_, int page_total_)
        : record(record_)
        , settings(settings_)
        , graphic(graphic_)
        , row_start(row_start_)
        , page_number(page_number_)
        , page_total(page_total_)
    {
    }

    const reports::MatchRecord& record;
    const Json& settings; // effective: defaults, stored settings, template theme
    canvas::Graphic& graphic;
    int row_start = 0;
    int page_number = 1;
    int page_total = 1;
    QStringList warnings;

    const Face& face(int size, bool bold);
    const Json& record_json(); // the record's fields by name, made on first use

private:
    std::map<std::pair<int, bool>, std::unique_ptr<Face>> m_faces;
    std::optional<Json> m_record_json;
};

// The text of a text or paragraph node's binding for starter row `row` and block `index`.
QString binding_text(RenderContext& ctx, const QString& binding, int row, int index);

// The text of row j (0 to 3) of a values node.
QString values_text(RenderContext& ctx, const QString& binding, int row, int j);

} // namespace tarvo::layout
