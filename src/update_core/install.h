#pragma once

#include <QString>

#include <functional>

namespace tarvo::update {

using StartTest = std::function<void()>;
using TextProgress = std::function<void(const QString& text)>;

// Lets a test stop the install at a named step ("journal gesichert", "copy <path>",
// "replace <path>", "start test", "listed version", "journal erfolgreich", "restore <path>", …)
// by failing there or by ending the process. The program leaves it empty.
struct InstallHooks {
    std::function<void(const QString& step)> before_step;
};

// Installs the verified staged folder over the installation with a backup, the start test and a
// rollback; the installer's entry in the list of installed programs shows the new version after
// the start test and the old one again after a rollback. Returns the backup folder. The caller holds the instance lock
// and the old program has exited. OperationError after a rollback; InputError or PlatformError when nothing was
// changed.
QString install_files(const QString& staged, const QString& target, const QString& backup, const QString& data_folder,
    const StartTest& start_test = {}, const TextProgress& progress = {}, const InstallHooks& hooks = {});

} // namespace tarvo::update
