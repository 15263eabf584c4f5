#pragma once

#include "reports/match_record.h"

#include <QString>

namespace tarvo::app {

// The report text a freshly loaded match starts with, and why an automatic text is missing.
struct Prefill {
    QString text;
    QString failure; // for the status line; empty when nothing failed
};

// Every load passes through here before the form is built: the record's own report or, when that
// is empty, the generated "Normal" report.
Prefill prefill_report(const reports::MatchRecord& record);

} // namespace tarvo::app
