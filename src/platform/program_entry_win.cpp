#include "platform/program_entry.h"

#include "platform/system_error.h"
#include "platform/wide_text_win.h"

#include <windows.h>

#include <string>

namespace tarvo::platform {

namespace {

const std::wstring UNINSTALL_KEY = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// The entry's key, open for `access`, closed at the end of its scope; empty when there is none.
struct EntryKey {
    HKEY key = nullptr;
    EntryKey(const std::string& id, REGSAM access)
    {
        const LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, (UNINSTALL_KEY + to_wide(id)).c_str(), 0, access, &key);
        if (status == ERROR_FILE_NOT_FOUND)
            key = nullptr;
        else if (status != ERROR_SUCCESS)
            fail(DWORD(status));
    }
    ~EntryKey()
    {
        if (key)
            RegCloseKey(key);
    }
    EntryKey(const EntryKey&) = delete;
    EntryKey& operator=(const EntryKey&) = delete;
};

// A text value of the key, or nothing when it has none.
std::optional<std::wstring> text_value(HKEY key, const wchar_t* name)
{
    DWORD bytes = 0;
    LSTATUS status = RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, nullptr, &bytes);
    if (status == ERROR_FILE_NOT_FOUND)
        return std::nullopt;
    if (status != ERROR_SUCCESS)
        fail(DWORD(status));
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = DWORD(text.size() * sizeof(wchar_t));
    status = RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, text.data(), &bytes);
    if (status != ERROR_SUCCESS)
        fail(DWORD(status));
    text.resize(wcsnlen(text.c_str(), text.size()));
    return text;
}

// The full form of a path without a closing separator, for comparing two paths.
std::wstring full_path(const std::wstring& path)
{
    const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        fail();
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length)
        fail();
    full.resize(written);
    while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/'))
        full.pop_back();
    return full;
}

bool same_folder(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(full_path(a).c_str(), -1, full_path(b).c_str(), -1, TRUE) == CSTR_EQUAL;
}

} // namespace

std::optional<std::string> listed_version(const std::string& id)
{
    const EntryKey entry(id, KEY_QUERY_VALUE);
    if (!entry.key)
        return std::nullopt;
    const std::optional<std::wstring> version = text_value(entry.key, L"DisplayVersion");
    return version ? std::optional(to_utf8(*version)) : std::optional<std::string>(std::string());
}

bool set_listed_version(const std::string& id, const std::string& folder, const std::string& version)
{
    const EntryKey entry(id, KEY_QUERY_VALUE | KEY_SET_VALUE);
    if (!entry.key)
        return false;
    const std::optional<std::wstring> location = text_value(entry.key, L"InstallLocation");
    if (!location || !same_folder(*location, to_wide(folder)))
        return false;
    const std::wstring text = to_wide(version);
    const LSTATUS status = RegSetValueExW(entry.key, L"DisplayVersion", 0, REG_SZ,
        reinterpret_cast<const BYTE*>(text.c_str()), DWORD((text.size() + 1) * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS)
        fail(DWORD(status));
    return true;
}

} // namespace tarvo::platform
