#include "main/app.h"
#include "main/open_requests.h"
#include "main/start_modes.h"
#include "main/start_settings.h"

#include "core/data_folder.h"
#include "core/errors.h"
#include "handoff/site_login.h"
#include "handoff/start_cache.h"
#include "update_core/app_lock.h"

#include <QApplication>

#include <memory>

namespace tarvo::app {

int run_normal(const QString& pdf)
{
    ui::QtDialogs dialogs;
    // held until the program ends, so neither a second instance nor an update can start meanwhile
    std::optional<update::AppLock> lock;
    try {
        lock.emplace();
    } catch (const OperationError& held) {
        if (pdf.isEmpty()) {
            dialogs.error(nullptr, QStringLiteral("TARVO-Spielbericht"), held.message());
            return 1;
        }
        // the running window opens the file; during an update the next start does
        try {
            hand_over(DATA(), pdf);
            return 0;
        } catch (const std::exception& e) {
            dialogs.error(
                nullptr, QStringLiteral("TARVO-Spielbericht"), held.message() + QLatin1Char('\n') + user_message(e));
            return 1;
        }
    } catch (const std::exception& e) {
        dialogs.error(nullptr, QStringLiteral("TARVO-Spielbericht"), user_message(e));
        return 1;
    }
    std::optional<store::Settings> settings = read_start_settings(dialogs, DATA());
    if (!settings)
        return 1;
    App window(dialogs, std::move(*settings), DATA());
    window.set_transfer(browser_handoff(DATA()));
    window.set_test_login([](const QString& browser, const QString& username, const QString& password) {
        handoff::BrowserOptions options;
        options.start_cache = handoff::start_cache_folder(DATA());
        return handoff::test_login(browser, username, password, options);
    });
    window.show();
    std::unique_ptr<OpenRequests> requests;
    try {
        requests = std::make_unique<OpenRequests>(DATA());
        QObject::connect(requests.get(), &OpenRequests::requested, &window, &App::open_from_outside);
    } catch (const std::exception& e) {
        // the window works without; only later starts with a PDF cannot reach it
        dialogs.warning(&window, QStringLiteral("TARVO-Spielbericht"), user_message(e));
    }
    // requests left during an update first, so the file of this start ends up shown
    if (requests)
        requests->take_pending();
    if (!pdf.isEmpty())
        window.open_from_outside(pdf);
    return QApplication::exec();
}

} // namespace tarvo::app
