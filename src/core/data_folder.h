#pragma once

#include <QString>

namespace tarvo {

// The per-user data folder "TARVO-Spielbericht", determined once on first use and fixed for the
// rest of the run. LOCALAPPDATA, where set, names the folder it lies in; otherwise the system's
// place for per-user data: the home folder on Windows, XDG_DATA_HOME (by default ~/.local/share)
// on Linux.
const QString& DATA();

// What the data folder depends on; DATA() reads it from the process environment.
struct DataFolderEnvironment {
    QString localappdata;
    QString xdg_data_home;
    QString home;
};

// The data folder for a given environment.
QString data_folder_for(const DataFolderEnvironment& env);

// The folder that holds the data folder when LOCALAPPDATA is not set (one rule per system).
QString default_data_base(const DataFolderEnvironment& env);

} // namespace tarvo
