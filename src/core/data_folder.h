#pragma once

#include <QString>

namespace tarvo {

// The per-user data folder: LOCALAPPDATA (else the home folder) + "TARVO-Spielbericht",
// determined once on first use and fixed for the rest of the run.
const QString& DATA();

// The same rule for a given environment; DATA() is this applied to the process environment.
QString data_folder_for(const QString& localappdata, const QString& home);

}  // namespace tarvo
