// settings.json: read from the data folder, every key, and what the graphics and templates take from it.
#include "stored_file.h"

#include "canvas/club_themes.h"
#include "graphics/social_design.h"
#include "layout/template_model.h"
#include "reports/match_record.h"
#include "store/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvo;
    const QString folder = fuzz::folder_with(QStringLiteral("settings.json"), data, size);
    fuzz::expect_own_errors([&] {
        const store::Settings settings = store::Settings::read(folder);
        store::browser_name(settings.browser());
        settings.automatic();
        settings.upload_image();
        settings.login_enabled();
        settings.login_username();
        settings.club_theme(QStringLiteral("SKC Musterstadt"));
        settings.social_draft(QStringLiteral("0123"));
        settings.export_folder();
        const Json social = settings.social();
        fuzz::expect_own_errors([&] { canvas::merged_settings(social); });
        fuzz::expect_own_errors(
            [&] { graphics::initial_design(graphics::working_settings(settings, reports::MatchRecord {})); });
        for (const int count : { 4, 6 })
            fuzz::expect_own_errors([&] { layout::active_template(social, count); });
        fuzz::expect_own_errors([&] { canvas::caption(reports::MatchRecord {}, social); });
    });
    return 0;
}
