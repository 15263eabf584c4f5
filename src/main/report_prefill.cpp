#include "main/report_prefill.h"

namespace tarvo::app {

Prefill prefill_report(const reports::MatchRecord& record)
{
    return Prefill { record.report, QString() };
}

} // namespace tarvo::app
