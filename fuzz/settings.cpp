// settings.json: the JSON reading and what the graphics and templates take from it.
#include "fuzz_support.h"

#include "canvas/club_themes.h"
#include "core/json_form.h"
#include "graphics/social_design.h"
#include "layout/template_model.h"
#include "reports/match_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvo;
    fuzz::expect_own_errors([&] {
        const Json settings = parse_json(fuzz::bytes_of(data, size), QStringLiteral("settings.json"));
        fuzz::expect_own_errors([&] { canvas::merged_settings(settings); });
        fuzz::expect_own_errors([&] { graphics::initial_design(graphics::working_settings(settings)); });
        for (const int count : { 4, 6 })
            fuzz::expect_own_errors([&] { layout::active_template(settings, count); });
        fuzz::expect_own_errors([&] {
            const Json social = settings.is_object() ? settings.value("social", Json()) : Json();
            canvas::caption(reports::MatchRecord {}, social);
        });
    });
    return 0;
}
