#include "main/app.h"
#include "main/instance_lock.h"
#include "main/start_modes.h"
#include "main/start_settings.h"

#include "core/data_folder.h"
#include "core/errors.h"

#include <QApplication>

namespace tarvo::app {

int run_normal()
{
    ui::QtDialogs dialogs;
    std::unique_ptr<InstanceLock> lock;
    try {
        lock = take_instance_lock();
    } catch (const Error& e) {
        dialogs.error(nullptr, QStringLiteral("TARVO-Spielbericht"), e.message());
        return 1;
    }
    std::optional<Json> settings = read_start_settings(dialogs, DATA());
    if (!settings)
        return 1;
    App window(dialogs, std::move(*settings), DATA());
    window.show();
    return QApplication::exec();
}

}  // namespace tarvo::app
