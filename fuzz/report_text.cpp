// The report reader on the extracted text, and every check of the record it gives.
#include "fuzz_support.h"

#include "canvas/club_themes.h"
#include "editorial/editorial.h"
#include "reports/parser.h"
#include "reports/validate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvo;
    fuzz::expect_own_errors([&] {
        const reports::MatchRecord record
            = reports::parse_text(QString::fromUtf8(fuzz::bytes_of(data, size)), QStringLiteral("x.pdf"));
        reports::validate(record);
        canvas::validate_details(record);
        editorial::check_details(record);
    });
    return 0;
}
