#include "platform/browser_version.h"

#include <windows.h>

namespace tarvo::platform {

namespace {

std::string registry_text(HKEY root, const wchar_t* key, const wchar_t* name)
{
    wchar_t value[128] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(root, key, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, value, -1, nullptr, 0, nullptr, nullptr);
    std::string text(size_t(length > 0 ? length - 1 : 0), '\0');
    if (length > 1)
        WideCharToMultiByte(CP_UTF8, 0, value, -1, text.data(), length, nullptr, nullptr);
    // Firefox writes "121.0 (x64 de)"
    return text.substr(0, text.find(' '));
}

} // namespace

std::string installed_browser_version(const std::string& browser)
{
    if (browser == "Edge")
        return registry_text(HKEY_CURRENT_USER, L"Software\\Microsoft\\Edge\\BLBeacon", L"version");
    if (browser == "Chrome")
        return registry_text(HKEY_CURRENT_USER, L"Software\\Google\\Chrome\\BLBeacon", L"version");
    if (browser == "Firefox")
        return registry_text(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Mozilla\\Mozilla Firefox", L"CurrentVersion");
    return {};
}

} // namespace tarvo::platform
