// The program's entry in the list of installed programs: on Windows an entry of this test's own
// (the tests of one Wine prefix run side by side), made as the installer makes it; on Linux there
// is no such list.
#include "platform/program_entry.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace tarvo::platform {
namespace {

#ifdef _WIN32
const std::wstring UNINSTALL = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::wstring wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end()); // the test's texts are ASCII
}

// An entry as the installer writes it, removed again at the end of the test.
class InstalledEntry {
public:
    InstalledEntry(const std::string& id, const std::string& folder, const std::string& version)
        : m_key(UNINSTALL + wide(id))
    {
        HKEY key = nullptr;
        EXPECT_EQ(
            RegCreateKeyExW(HKEY_CURRENT_USER, m_key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        set(key, L"DisplayName", "TARVO-Spielbericht");
        set(key, L"DisplayVersion", version);
        set(key, L"InstallLocation", folder);
        RegCloseKey(key);
    }
    ~InstalledEntry() { RegDeleteTreeW(HKEY_CURRENT_USER, m_key.c_str()); }
    InstalledEntry(const InstalledEntry&) = delete;
    InstalledEntry& operator=(const InstalledEntry&) = delete;

private:
    static void set(HKEY key, const wchar_t* name, const std::string& value)
    {
        const std::wstring text = wide(value);
        EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                      DWORD((text.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
    }
    std::wstring m_key;
};
#endif

std::string own_id()
{
    return "TARVO-Spielbericht-Test-" + std::to_string(std::random_device {}());
}

TEST(ProgramEntry, WithoutAnEntryNothingIsListedOrWritten)
{
    const std::string id = own_id();
    test::TestFolder dir;
    EXPECT_FALSE(listed_version(id).has_value());
    EXPECT_FALSE(set_listed_version(id, dir.path().string(), "0.88"));
    EXPECT_FALSE(listed_version(id).has_value());
}

#ifdef _WIN32
// The installer's folder, however it is written, gets the new version; another folder (a copy of
// the program elsewhere) leaves the entry as it is.
TEST(ProgramEntry, TheEntryOfTheInstalledFolderShowsTheVersionItIsGiven)
{
    const std::string id = own_id();
    test::TestFolder dir;
    const std::string folder = dir.path().string();
    const InstalledEntry entry(id, folder, "0.87");
    ASSERT_EQ(listed_version(id), "0.87");

    struct Case {
        std::string folder;
        std::string version;
        bool written;
    };
    std::string upper = folder;
    for (char& c : upper)
        c = char(toupper(static_cast<unsigned char>(c)));
    std::string slashes = folder;
    for (char& c : slashes)
        c = c == '\\' ? '/' : c;
    const Case cases[] = {
        { folder, "0.88", true },
        { folder + "\\", "0.89", true },
        { upper, "0.90", true },
        { slashes, "0.91", true },
        { folder + "\\unterordner", "9.99", false },
        { (dir.path() / ".." / "anderswo").string(), "9.98", false },
    };
    std::string shown = "0.87";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(set_listed_version(id, c.folder, c.version), c.written);
        if (c.written)
            shown = c.version;
        EXPECT_EQ(listed_version(id), shown);
    }
}
#endif

} // namespace
} // namespace tarvo::platform
