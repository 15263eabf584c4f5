// The Windows build's DevTools session under Wine, against a program that answers as the
// browser's end of the control pipe does (devtools_peer_win.cpp), found where Chrome installs
// itself for one user: the start over the pipe, commands both ways, a tab the user closes, a
// launcher that hands over as Edge's does, and the end of every process the browser started.
#include "handoff/browser.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

#include <windows.h>

namespace tarvo::handoff {
namespace {

bool process_runs(DWORD pid)
{
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process)
        return false;
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

bool gone_within(DWORD pid, int seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (process_runs(pid)) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

const QString FORM = QStringLiteral("https://kegeln-tarvo.example/spielbericht?liga=Bezirksliga&t=%C3%BC");

class DevToolsSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // Chrome's per-user place below the local app data, which this test alone sees
        const QString program = m_folder.filePath(QStringLiteral("Google/Chrome/Application/chrome.exe"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(program).path()));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TARVO_DEVTOOLS_PEER), program));
        wchar_t saved[MAX_PATH] = {};
        m_saved = GetEnvironmentVariableW(L"LOCALAPPDATA", saved, MAX_PATH) ? std::wstring(saved) : std::wstring();
        SetEnvironmentVariableW(L"LOCALAPPDATA", QDir::toNativeSeparators(m_folder.path()).toStdWString().c_str());
    }
    void TearDown() override { SetEnvironmentVariableW(L"LOCALAPPDATA", m_saved.empty() ? nullptr : m_saved.c_str()); }

    std::unique_ptr<Browser> start(const QStringList& extra = {})
    {
        return start_browser(QStringLiteral("Chrome"),
            QStringList { QStringLiteral("--peer-folder=") + QDir::toNativeSeparators(m_folder.path()) } + extra, {});
    }
    // the id a program of the peer wrote into the folder, once it is there
    DWORD written_pid(const QString& name)
    {
        QFile file(m_folder.filePath(name));
        for (int i = 0; i < 1500; ++i) {
            if (file.open(QIODevice::ReadOnly)) {
                const QByteArray text = file.readAll().trimmed();
                file.close();
                if (!text.isEmpty())
                    return DWORD(text.toULong());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return 0;
    }

    QTemporaryDir m_folder;
    std::wstring m_saved;
};

TEST_F(DevToolsSession, StartsOverThePipeAndCarriesCommandsBothWays)
{
    const std::unique_ptr<Browser> browser = start();
    const DWORD program = written_pid(QStringLiteral("browser.pid"));
    const DWORD renderer = written_pid(QStringLiteral("renderer.pid"));
    ASSERT_NE(program, 0u);
    ASSERT_NE(renderer, 0u);
    const QString profile = browser->profile_folder();
    EXPECT_TRUE(QFileInfo(profile).isDir());

    browser->open(FORM);
    EXPECT_EQ(browser->current_url(), FORM);
    EXPECT_EQ(browser->window_handles(), QStringList { QStringLiteral("T1") });
    const Element field = browser->find(By::id, QStringLiteral("feld"));
    // UTF-8 both ways, and a message far longer than one read of the pipe
    const QString text = QStringLiteral("Müller – Straße 😀 ") + QString(200000, QLatin1Char('x'));
    browser->type(field, text);
    EXPECT_EQ(browser->value(field), text);
    EXPECT_THROW(browser->find(By::id, QStringLiteral("fehlt")), OperationError);

    browser->quit();
    // the browser and the helper it started end with the session, and the profile goes
    EXPECT_TRUE(gone_within(program, 20));
    EXPECT_TRUE(gone_within(renderer, 20));
    EXPECT_FALSE(QFileInfo::exists(profile));
}

TEST_F(DevToolsSession, ATabTheUserClosesEndsTheWaitingCommandWithTheGermanMessage)
{
    const std::unique_ptr<Browser> browser = start();
    const DWORD program = written_pid(QStringLiteral("browser.pid"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            browser->open(QStringLiteral("https://kegeln-tarvo.example/tab-schliessen"));
            ADD_FAILURE() << "the closed tab was opened";
        } catch (const OperationError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Chrome: Das Browserfenster wurde geschlossen."));
        }
    }
    EXPECT_TRUE(browser->window_handles().isEmpty());
    browser->quit();
    EXPECT_TRUE(gone_within(program, 20));
}

TEST_F(DevToolsSession, ALauncherThatHandsOverKeepsTheSession)
{
    const std::unique_ptr<Browser> browser = start({ QStringLiteral("--peer-launcher") });
    const DWORD launcher = written_pid(QStringLiteral("launcher.pid"));
    const DWORD program = written_pid(QStringLiteral("browser.pid"));
    const DWORD renderer = written_pid(QStringLiteral("renderer.pid"));
    ASSERT_NE(launcher, 0u);
    ASSERT_NE(program, 0u);
    EXPECT_NE(launcher, program);
    EXPECT_TRUE(gone_within(launcher, 20));
    browser->open(FORM);
    EXPECT_EQ(browser->current_url(), FORM);
    browser->quit();
    EXPECT_TRUE(gone_within(program, 20));
    EXPECT_TRUE(gone_within(renderer, 20));
}

TEST_F(DevToolsSession, ABrowserThatEndsAtOnceIsNamedInTheMessage)
{
    try {
        start({ QStringLiteral("--peer-exit") });
        ADD_FAILURE() << "a session without a browser";
    } catch (const OperationError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Chrome hat sich gleich nach dem Start beendet.")))
            << e.message().toStdString();
    }
}

} // namespace
} // namespace tarvo::handoff
