// The installer's entry in the installed-apps list follows an update (under Wine: the registry of
// the tests' prefix): the new version once the start test passed, the old one again after a
// rollback, also one after the entry was changed.
#include "core/errors.h"
#include "install_scene.h"
#include "platform/program_entry.h"
#include "update_core/constants.h"
#include "update_core/install.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <windows.h>

namespace tarvo::update {
namespace {

const std::wstring ENTRY = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TARVO-Spielbericht";

// The entry as the installer writes it, for the scene's installation; removed at the end.
class InstallerEntry {
public:
    explicit InstallerEntry(const QString& folder)
    {
        set(L"DisplayVersion", QStringLiteral("0.87"));
        set(L"InstallLocation", QDir::toNativeSeparators(folder));
    }
    ~InstallerEntry() { RegDeleteTreeW(HKEY_CURRENT_USER, ENTRY.c_str()); }
    InstallerEntry(const InstallerEntry&) = delete;
    InstallerEntry& operator=(const InstallerEntry&) = delete;

private:
    static void set(const wchar_t* name, const QString& value)
    {
        const std::wstring text = value.toStdWString();
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, ENTRY.c_str(), name, REG_SZ, text.c_str(),
                      DWORD((text.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
    }
};

std::string listed()
{
    return platform::listed_version(PROGRAM_ENTRY_ID).value_or("<no entry>");
}

TEST(ListedVersion, FollowsTheInstallAndItsRollback)
{
    struct Case {
        const char* what;
        bool start_test_passes;
        QString failing_step; // a failure there rolls back
        std::string shown;
    };
    const Case cases[] = {
        { "installed", true, {}, "0.88" },
        { "the start test failed", false, {}, "0.87" },
        { "failed after the entry changed", true, QStringLiteral("journal erfolgreich"), "0.87" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const test::InstallScene scene(root.path());
        const InstallerEntry entry(scene.target);
        InstallHooks hooks;
        hooks.before_step = [&](const QString& step) {
            if (step == c.failing_step)
                throw PlatformError(QStringLiteral("Testfehler bei ") + step);
        };
        const auto start_test = [&] {
            if (!c.start_test_passes)
                throw PlatformError(QStringLiteral("Starttest fehlgeschlagen"));
        };
        try {
            install_files(scene.staged, scene.target, scene.backup, scene.data, start_test, {}, hooks);
            EXPECT_EQ(c.shown, "0.88") << "installed";
        } catch (const OperationError&) {
            EXPECT_EQ(c.shown, "0.87") << "rolled back";
            EXPECT_EQ(scene.differs_from_old(), QString());
        }
        EXPECT_EQ(listed(), c.shown);
    }
}

} // namespace
} // namespace tarvo::update
