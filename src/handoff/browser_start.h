#pragma once

#include <QString>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>

namespace tarvo::handoff {

// The installed browser's program; a German message naming the browser when there is none.
std::filesystem::path browser_program(const QString& browser);

// A fresh, empty profile folder in the temporary folder.
std::unique_ptr<QTemporaryDir> fresh_profile(const QString& browser);

// The message when the browser does not take remote control.
QString remote_control_refused(const QString& browser);

} // namespace tarvo::handoff
