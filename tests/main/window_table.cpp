/*
 * Supplies the windows that the scale checks go through, together with the sample data and network
 * options they open with. Each entry pairs a name with a function that opens its window from the
 * running main window. The sample history has to be in the data folder before the history window
 * reads it.
 */
#include "window_table.h"

#include "test_support.h"

#include "core/build_config.h"
#include "core/json_form.h"
#include "editorial/editorial_window.h"
#include "graphics/social_window.h"
#include "handoff/login_window.h"
#include "image_handoff/qr_window.h"
#include "layout/paragraph_dialog.h"
#include "layout/template_editor.h"
#include "main/history_window.h"
#include "main/settings_dialog.h"
#include "update/update_window.h"

#include <QDir>
#include <QPushButton>

namespace tarvo::test {

// Sends connections meant for port 443 of the site to port 9 of this machine, in curl's
// host:port:host:port form, so opening a window does not contact the site.
http::HttpOptions nowhere()
{
    http::HttpOptions options;
    options.connect_to = QString::fromUtf8(SITE_HOST) + QStringLiteral(":443:127.0.0.1:9");
    return options;
}

// Writes a history of one confirmed game that has a picture address, so the history window has a
// row to show.
void write_sample_history(const QString& data_folder)
{
    const QString picture
        = QString::fromUtf8(SITE_URL) + QStringLiteral("/sites/default/files/webform/spielbericht/bild.png");
    const Json history
        = Json::array({ Json { { "key", std::string(64, 'b') }, { "time", "14.09.2024 18:00" }, { "game", "SKC – KC" },
            { "status", "bestätigt" }, { "detail", "" }, { "image_url", picture.toStdString() } } });
    write_file(QDir(data_folder).filePath(QStringLiteral("history.json")), json_file_text(history));
}

// Built once and shared. The names double as screenshot file names, which scale_check writes and
// scale_test reads back, so they must be unique and valid in a path.
const std::vector<WindowCase>& window_cases()
{
    static const std::vector<WindowCase> cases = {
        { "main window", [](app::App& main, ui::Dialogs&) -> QWidget* { return &main; }, false, false },
        { "settings", [](app::App& main, ui::Dialogs&) -> QWidget* { return main.open_settings(); }, true },
        { "login", [](app::App& main, ui::Dialogs&) -> QWidget* { return main.open_settings()->open_login(); }, true },
        { "history", [](app::App& main, ui::Dialogs&) -> QWidget* { return main.open_history(); }, true },
        { "QR window",
            [](app::App& main, ui::Dialogs&) -> QWidget* {
                return image_handoff::show_qr(&main, main.data_folder(), {}, false);
            },
            true, false },
        { "editorial", [](app::App& main, ui::Dialogs&) -> QWidget* { return main.open_editorial(); }, true },
        { "social", [](app::App& main, ui::Dialogs&) -> QWidget* { return main.open_social(); }, true },
        { "template editor",
            [](app::App& main, ui::Dialogs&) -> QWidget* {
                graphics::SocialWindow* social = main.open_social();
                // The editor is reached only through the social window's button. click() runs its
                // handlers before returning, so the editor can be looked up right after; if none
                // is found, the null result is reported as not opened.
                social->findChild<QPushButton*>(QStringLiteral("edit_template_button"))->click();
                return social->findChild<layout::TemplateEditor*>(QStringLiteral("template_editor"));
            },
            true },
        { "paragraph",
            [](app::App& main, ui::Dialogs&) -> QWidget* {
                // Built directly from the main window's current report, with one paragraph already
                // given.
                return new layout::ParagraphDialog(main.collect().report, { QStringLiteral("Erster Absatz.") }, &main);
            },
            true },
        { "update",
            [](app::App& main, ui::Dialogs& dialogs) -> QWidget* {
                // The update window gets nowhere() as well, so its requests stay off the site.
                return new update::UpdateWindow(
                    &main, dialogs, [] { return false; }, update::UpdatePlace { {}, main.data_folder(), nowhere() });
            },
            false },
    };
    return cases;
}

} // namespace tarvo::test
