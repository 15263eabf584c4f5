#include "platform/browser_program.h"

#include <windows.h>

#include <vector>

namespace tarvo::platform {

namespace {

struct Candidates {
    const wchar_t* app_path; // the program's name below App Paths
    std::vector<const wchar_t*> below; // below Program Files, Program Files (x86) and the local app data
};

Candidates candidates(const std::string& browser)
{
    if (browser == "Edge")
        return { L"msedge.exe", { L"Microsoft\\Edge\\Application\\msedge.exe" } };
    if (browser == "Chrome")
        return { L"chrome.exe", { L"Google\\Chrome\\Application\\chrome.exe" } };
    if (browser == "Firefox")
        return { L"firefox.exe", { L"Mozilla Firefox\\firefox.exe", L"Programs\\Mozilla Firefox\\firefox.exe" } };
    return { nullptr, {} };
}

bool is_file(const std::filesystem::path& file)
{
    std::error_code error;
    return std::filesystem::is_regular_file(file, error);
}

// The default value of an App Paths key (a REG_EXPAND_SZ comes expanded), without the quotes an
// installer may have written.
std::filesystem::path app_path(HKEY root, const wchar_t* program)
{
    const std::wstring key = std::wstring(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\") + program;
    DWORD size = 0;
    if (RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS
        || size < sizeof(wchar_t))
        return {};
    std::wstring value(size / sizeof(wchar_t), L'\0');
    if (RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value.data(), &size) != ERROR_SUCCESS)
        return {};
    value.resize(wcsnlen(value.c_str(), value.size()));
    if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"')
        value = value.substr(1, value.size() - 2);
    return value;
}

std::filesystem::path environment_folder(const wchar_t* name)
{
    wchar_t value[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::filesystem::path(value) : std::filesystem::path();
}

} // namespace

std::filesystem::path find_browser_program(const std::string& browser)
{
    const Candidates wanted = candidates(browser);
    if (!wanted.app_path)
        return {};
    for (HKEY root : { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE })
        if (const std::filesystem::path file = app_path(root, wanted.app_path); !file.empty() && is_file(file))
            return file;
    for (const wchar_t* variable : { L"ProgramFiles", L"ProgramFiles(x86)", L"LOCALAPPDATA" }) {
        const std::filesystem::path folder = environment_folder(variable);
        if (folder.empty())
            continue;
        for (const wchar_t* below : wanted.below)
            if (is_file(folder / below))
                return folder / below;
    }
    return {};
}

} // namespace tarvo::platform
