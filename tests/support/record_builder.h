#pragma once

#include "reports/match_record.h"

namespace tarvo::test {

// A consistent match record with `rows` starter rows (4 or 6), German names with umlauts,
// bonus pins on some sides, and the given report text.
reports::MatchRecord sample_match(int rows, const QString& report = {});

} // namespace tarvo::test

namespace tarvo::test {

// Recomputes a row's statistics, totals, starter texts (names kept) and set points from its sets.
void resync(reports::StarterRow& row);

} // namespace tarvo::test
