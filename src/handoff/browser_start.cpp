#include "handoff/browser_start.h"

#include "core/errors.h"
#include "core/system_text.h"
#include "platform/browser_program.h"
#include "platform/system_error.h"

#include <QDir>

#include <algorithm>
#include <thread>

namespace tarvo::handoff {

std::filesystem::path browser_program(const QString& browser)
{
    const std::filesystem::path program = platform::find_browser_program(browser.toStdString());
    if (program.empty())
        throw OperationError(browser + QStringLiteral(" wurde auf diesem Computer nicht gefunden. Bitte ") + browser
            + QStringLiteral(" installieren oder in den Einstellungen einen anderen Browser wählen."));
    return program;
}

std::unique_ptr<QTemporaryDir> fresh_profile(const QString& browser)
{
    auto profile
        = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("tarvo-browser-XXXXXX")));
    if (!profile->isValid())
        throw OperationError(browser + QStringLiteral(": Das temporäre Browserprofil konnte nicht angelegt werden."));
    return profile;
}

QString remote_control_refused(const QString& browser)
{
    return browser
        + QStringLiteral(" lässt sich nicht fernsteuern; vielleicht hat der Administrator des Computers "
                         "das abgeschaltet. Bitte in den Einstellungen einen anderen Browser wählen oder "
                         "den Spielbericht manuell auf der Website eingeben.");
}

LaunchedBrowser::LaunchedBrowser(const QString& name, std::string close_method, std::chrono::milliseconds close_grace)
    : Browser(name)
    , m_program(browser_program(name))
    , m_profile(fresh_profile(name))
    , m_close_method(std::move(close_method))
    , m_close_grace(close_grace)
{
    m_profile_path = m_profile->path();
}

LaunchedBrowser::~LaunchedBrowser()
{
    quit();
}

void LaunchedBrowser::start_program(
    std::vector<std::string> arguments, const QStringList& extra, const platform::ControlPipe* pipe)
{
    for (const QString& arg : extra)
        arguments.push_back(arg.toStdString());
    arguments.emplace_back("about:blank");
    try {
        m_process = std::make_shared<platform::ProcessTree>(m_program, arguments, pipe);
    } catch (const platform::SystemError& e) {
        throw OperationError(name() + QStringLiteral(" konnte nicht gestartet werden: ") + system_text(e));
    }
}

void LaunchedBrowser::quit()
{
    if (m_quit)
        return;
    m_quit = true;
    // first politely through the session, as a user closing the browser would
    if (m_remote && !m_remote->ended() && m_process && m_process->running()) {
        try {
            m_remote->call(m_close_method, nlohmann::json::object(), {}, std::chrono::seconds(5));
        } catch (const std::exception&) {
            // a browser that does not answer is ended with its process tree below
        }
        const auto until = std::chrono::steady_clock::now() + m_close_grace;
        while (m_process->running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // then whatever still runs; a pipe's reader ends with the last process that holds the pipe, so
    // the session goes after the processes
    if (m_process)
        m_process->end(int(std::min<long long>(m_close_grace.count(), 500)));
    m_remote.reset();
    m_process.reset();
    // a process that was just ended may hold its files for a moment longer (Windows)
    if (m_profile)
        for (int attempt = 0; !m_profile->remove() && attempt < 40; ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

} // namespace tarvo::handoff
