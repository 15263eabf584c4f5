#pragma once

#include "store/settings.h"
#include "ui/dialogs.h"

#include <QString>

#include <optional>

namespace tarvo::app {

// "settings.json" of the data folder, or the first start's settings when it is missing. A file
// that is no valid settings map is reported in an error box and left untouched; the start then
// ends (nullopt).
std::optional<store::Settings> read_start_settings(ui::Dialogs& dialogs, const QString& data_folder);

} // namespace tarvo::app
