#include "main/app.h"
#include "main/self_test.h"

#include "canvas/club_themes.h"
#include "graphics/social.h"
#include "graphics/social_window.h"
#include "layout/page_presets.h"
#include "layout/template_editor.h"

namespace tarvo::app {

void check_graphics_windows(SelfTestContext& context, const QString& file)
{
    App& app = context.app;
    const reports::MatchRecord record = app.collect();
    // built like the button builds it, but never shown: the self-test runs without a visible window
    graphics::SocialWindow social(app.settings(), app.data_folder(), record, app.dialogs(), &app);
    require(!social.images().isEmpty(),
        file + QStringLiteral(": das Grafikfenster zeigt keine Vorschau: ") + social.info());

    Json saved;
    layout::TemplateEditor editor(
        &social, record, social.current(), [&saved](const Json& updated) { saved = updated; }, app.dialogs());
    layout::run_self_test(editor);
    const QString scope = layout::scope_key(int(record.rows.size()));
    require(saved.contains("active_layouts") && saved["active_layouts"].contains(scope.toStdString()),
        file + QStringLiteral(": die gespeicherte Vorlage ist nicht aktiv."));
    require(social.close(), file + QStringLiteral(": das Grafikfenster schließt nicht."));
}

void check_every_format(SelfTestContext& context, const QString& file)
{
    const reports::MatchRecord record = context.app.collect();
    for (const QString& mode : canvas::MODES)
        for (const canvas::Format& format : canvas::FORMATS)
            require(!graphics::render(record, Json(), mode, format.name).isEmpty(),
                file + QStringLiteral(": keine Seite für „") + mode + QStringLiteral("“ im Format „") + format.name
                    + QStringLiteral("“."));
}

} // namespace tarvo::app
