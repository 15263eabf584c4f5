// A stored or edited match record (JSON): reading, every check, the report text and the caption.
#include "fuzz_support.h"

#include "canvas/club_themes.h"
#include "core/json_form.h"
#include "editorial/editorial.h"
#include "reports/match_record.h"
#include "reports/validate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvo;
    fuzz::expect_own_errors([&] {
        const reports::MatchRecord record
            = reports::record_from_json(parse_json(fuzz::bytes_of(data, size), QStringLiteral("spiel.json")));
        reports::validate(record);
        canvas::validate_details(record);
        canvas::caption(record, Json::object());
        for (const reports::StarterRow& row : record.rows) {
            reports::display_pins(row.home);
            reports::display_pins(row.away);
        }
        editorial::generate(record, QStringLiteral("Riesig"));
    });
    return 0;
}
