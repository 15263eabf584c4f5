#pragma once

#include "core/json_form.h"
#include "ui/dialogs.h"

#include <QString>

#include <optional>

namespace tarvo::app {

// The settings map a fresh start uses when "settings.json" does not exist.
Json default_settings();

// "settings.json" of the data folder, or the default map when it is missing. A file that is not a
// valid JSON object is reported in an error box and left untouched; the start then ends (nullopt).
std::optional<Json> read_start_settings(ui::Dialogs& dialogs, const QString& data_folder);

} // namespace tarvo::app
