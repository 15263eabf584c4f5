#include "main/app.h"
#include "main/start_modes.h"
#include "main/start_settings.h"

#include "core/data_folder.h"
#include "core/errors.h"
#include "handoff/site_login.h"
#include "update_core/app_lock.h"

#include <QApplication>

namespace tarvo::app {

int run_normal()
{
    ui::QtDialogs dialogs;
    // held until the program ends, so neither a second instance nor an update can start meanwhile
    std::optional<update::AppLock> lock;
    try {
        lock.emplace();
    } catch (const Error& e) {
        dialogs.error(nullptr, QStringLiteral("TARVO-Spielbericht"), e.message());
        return 1;
    }
    std::optional<Json> settings = read_start_settings(dialogs, DATA());
    if (!settings)
        return 1;
    App window(dialogs, std::move(*settings), DATA());
    window.set_transfer(browser_handoff(DATA()));
    window.set_test_login([](const QString& browser, const QString& username, const QString& password) {
        return handoff::test_login(browser, username, password);
    });
    window.show();
    return QApplication::exec();
}

} // namespace tarvo::app
