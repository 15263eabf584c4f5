#include "main/report_prefill.h"

#include "core/errors.h"
#include "editorial/editorial.h"

namespace tarvo::app {

Prefill prefill_report(const reports::MatchRecord& record)
{
    if (!record.report.isEmpty())
        return Prefill { record.report, QString() };
    try {
        editorial::GenerateOptions options;
        options.duration = record.duration_minutes;
        return Prefill { editorial::generate(record, QStringLiteral("Normal"), options), QString() };
    } catch (const std::exception& e) {
        return Prefill { QString(), user_message(e) };
    }
}

} // namespace tarvo::app
