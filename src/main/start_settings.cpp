#include "main/start_settings.h"

#include "core/errors.h"

namespace tarvo::app {

std::optional<store::Settings> read_start_settings(ui::Dialogs& dialogs, const QString& data_folder)
{
    try {
        return store::Settings::read(data_folder);
    } catch (const std::exception& e) {
        dialogs.error(nullptr, QStringLiteral("TARVO-Spielbericht"),
            user_message(e) + QStringLiteral(" Das Programm wird beendet."));
    }
    return std::nullopt;
}

} // namespace tarvo::app
