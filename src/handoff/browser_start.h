#pragma once

#include "handoff/browser.h"
#include "handoff/remote_session.h"
#include "platform/process_tree.h"

#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tarvo::handoff {

// The installed browser's program; a German message naming the browser when there is none.
std::filesystem::path browser_program(const QString& browser);

// A fresh, empty profile folder in the temporary folder.
std::unique_ptr<QTemporaryDir> fresh_profile(const QString& browser);

// The message when the browser does not take remote control.
QString remote_control_refused(const QString& browser);

// What both back ends share: the installed program on a fresh profile, its process tree, the
// remote session over it, and the way it ends.
class LaunchedBrowser : public Browser {
public:
    ~LaunchedBrowser() override;

    QString profile_folder() const final { return m_profile_path; }
    void set_page_load_timeout(int seconds) final { m_load_timeout = std::chrono::seconds(seconds); }
    // Asks the browser through the session to close (`close_method`) and gives it `close_grace`
    // (at most 500 ms of it again once asked to end), then ends its process tree and drops the
    // session, and removes the profile; idempotent.
    void quit() final;

protected:
    // Finds the program and makes the fresh profile (failures in German).
    LaunchedBrowser(const QString& name, std::string close_method, std::chrono::milliseconds close_grace);

    // Starts the program with `arguments`, then the caller's `extra` ones and "about:blank".
    void start_program(
        std::vector<std::string> arguments, const QStringList& extra, const platform::ControlPipe* pipe = nullptr);
    const std::filesystem::path& program() const { return m_program; }

    QString m_profile_path;
    std::shared_ptr<platform::ProcessTree> m_process;
    std::unique_ptr<RemoteSession> m_remote;
    std::chrono::milliseconds m_load_timeout { std::chrono::seconds(300) };

private:
    std::filesystem::path m_program;
    std::unique_ptr<QTemporaryDir> m_profile;
    std::string m_close_method;
    std::chrono::milliseconds m_close_grace;
    bool m_quit = false;
};

} // namespace tarvo::handoff
