#pragma once

#include "editorial/editorial.h"

#include <QString>

#include <optional>
#include <utility>

namespace tarvo::editorial::detail {

// A decimal with a comma or point as decimal mark, blanks around it allowed; C rules, never the locale.
std::optional<double> read_decimal(const QString& text);

// "h:a" as two decimals; InputError with `message` when it is not exactly that.
std::pair<double, double> two_decimals(const QString& text, const QString& message);

// "h:a" as two whole numbers; InputError with `message` when it is not exactly that.
std::pair<long long, long long> two_wholes(const QString& text, const QString& message);

// Whole numbers in plain decimal digits.
inline QString whole(long long value)
{
    return QString::number(value);
}

// The side's pins and sets of a row.
int total(const StarterRow& row, Side side);
const std::vector<reports::SetRecord>& sets(const StarterRow& row, Side side);
const reports::SideStats& stats(const StarterRow& row, Side side);

// The message of an unreadable team result or team points, as the plausibility check words it.
QString unreadable_result();

} // namespace tarvo::editorial::detail
