// The installed browsers are found where they are installed.
#include "platform/browser_program.h"

#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace tarvo::platform {
namespace {

TEST(BrowserProgram, AnUnknownBrowserIsNotFound)
{
    EXPECT_TRUE(find_browser_program("Netscape").empty());
}

#ifndef _WIN32
// Debian's chromium and firefox-esr, which the project's setup installs, are found by their names
TEST(BrowserProgram, DebiansBrowsersAreFoundOnThePath)
{
    const std::filesystem::path chrome = find_browser_program("Chrome");
    const std::filesystem::path firefox = find_browser_program("Firefox");
    if (chrome.empty() || firefox.empty()) {
        // the project's setup installs both, so in CI (CI=true) their absence is a failure
        const char* ci = std::getenv("CI");
        if (ci && std::string(ci) == "true")
            GTEST_FAIL() << "chromium or firefox-esr is not installed";
        GTEST_SKIP() << "chromium or firefox-esr is not installed";
    }
    EXPECT_TRUE(chrome.filename() == "chromium" || chrome.filename() == "google-chrome") << chrome;
    EXPECT_TRUE(firefox.filename() == "firefox" || firefox.filename() == "firefox-esr") << firefox;
}
#else
// An installer's App Paths entry of this user wins; the value may be quoted.
TEST(BrowserProgram, TheAppPathsEntryOfTheRegistryIsUsed)
{
    test::TestFolder dir;
    const std::filesystem::path program = dir / "Edge Programm" / "msedge.exe";
    std::filesystem::create_directories(program.parent_path());
    std::ofstream(program) << "MZ";
    const wchar_t* key = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\msedge.exe";
    const std::wstring value = L"\"" + program.wstring() + L"\"";
    ASSERT_EQ(RegSetKeyValueW(
                  HKEY_CURRENT_USER, key, nullptr, REG_SZ, value.c_str(), DWORD((value.size() + 1) * sizeof(wchar_t))),
        ERROR_SUCCESS);
    const std::filesystem::path found = find_browser_program("Edge");
    RegDeleteKeyW(HKEY_CURRENT_USER, key);
    EXPECT_EQ(found, program);
}

// Without a registry entry the browser's usual folder below the local app data is looked at.
TEST(BrowserProgram, AnInstallationBelowTheLocalAppDataIsFound)
{
    test::TestFolder dir;
    const std::filesystem::path program = dir / "Google" / "Chrome" / "Application" / "chrome.exe";
    std::filesystem::create_directories(program.parent_path());
    std::ofstream(program) << "MZ";
    wchar_t saved[MAX_PATH] = {};
    GetEnvironmentVariableW(L"LOCALAPPDATA", saved, MAX_PATH);
    SetEnvironmentVariableW(L"LOCALAPPDATA", dir.path().wstring().c_str());
    const std::filesystem::path found = find_browser_program("Chrome");
    SetEnvironmentVariableW(L"LOCALAPPDATA", saved);
    EXPECT_EQ(found, program);
}
#endif

} // namespace
} // namespace tarvo::platform
