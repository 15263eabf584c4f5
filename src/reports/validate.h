#pragma once

#include "reports/match_record.h"

#include <QStringList>

#include <optional>

namespace tarvo::reports {

// The German messages of the plausibility check, in rule order; empty when the record passed.
QStringList validate(const MatchRecord& record);

// The pins at the end of a row's display text ("E. Mustermann 512 (B)" -> 512), if any.
std::optional<int> display_pins(const QString& text);

} // namespace tarvo::reports
