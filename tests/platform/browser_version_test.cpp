// The installed browser's version as the system records it.
#include "platform/browser_version.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <string>

namespace tarvo::platform {
namespace {

TEST(BrowserVersion, AnUnknownBrowserHasNone)
{
    EXPECT_EQ(installed_browser_version("Netscape"), "");
}

TEST(BrowserVersion, AVersionIsDigitsAndDotsOrNothing)
{
    for (const char* browser : { "Edge", "Chrome", "Firefox" }) {
        SCOPED_TRACE(browser);
        const std::string version = installed_browser_version(browser);
        EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;
    }
}

#ifdef _WIN32
bool under_wine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// writes the registry entries a browser's installer writes; only in Wine's throwaway prefix
TEST(BrowserVersion, ReadFromTheRegistryEntriesOfEachBrowser)
{
    if (!under_wine())
        GTEST_SKIP() << "writes browser entries into the registry; only in a Wine prefix of its own";
    struct Case {
        const char* browser;
        HKEY root;
        const wchar_t* key;
        const wchar_t* name;
        const wchar_t* value;
        const char* version;
    } cases[] = {
        { "Edge", HKEY_CURRENT_USER, L"Software\\Microsoft\\Edge\\BLBeacon", L"version", L"120.0.2210.91",
            "120.0.2210.91" },
        { "Chrome", HKEY_CURRENT_USER, L"Software\\Google\\Chrome\\BLBeacon", L"version", L"120.0.6099.109",
            "120.0.6099.109" },
        { "Firefox", HKEY_LOCAL_MACHINE, L"SOFTWARE\\Mozilla\\Mozilla Firefox", L"CurrentVersion", L"121.0 (x64 de)",
            "121.0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.browser);
        const DWORD bytes = DWORD((wcslen(c.value) + 1) * sizeof(wchar_t));
        ASSERT_EQ(RegSetKeyValueW(c.root, c.key, c.name, REG_SZ, c.value, bytes), ERROR_SUCCESS);
        EXPECT_EQ(installed_browser_version(c.browser), c.version);
        RegDeleteKeyValueW(c.root, c.key, c.name);
    }
}
#endif

} // namespace
} // namespace tarvo::platform
