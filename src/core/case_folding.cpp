#include "core/case_folding.h"

#include <QList>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace tarvo {

namespace {

struct Folding {
    char32_t from;
    char32_t to[3]; // 0 where the folding is shorter
};

const Folding TABLE[] = {
#include "core/case_folding_table.inc"
};

} // namespace

QString case_folded_by_table(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        const auto found = std::lower_bound(
            std::begin(TABLE), std::end(TABLE), c, [](const Folding& row, char32_t value) { return row.from < value; });
        if (found == std::end(TABLE) || found->from != c) {
            out.append(QString::fromUcs4(&c, 1));
            continue;
        }
        for (const char32_t t : found->to)
            if (t != 0)
                out.append(QString::fromUcs4(&t, 1));
    }
    return out;
}

} // namespace tarvo
