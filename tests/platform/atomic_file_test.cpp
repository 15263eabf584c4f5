// Atomic replace: the target holds either its old or its new content, whatever fails.
#include "platform/atomic_file.h"
#include "platform/file_ops.h"
#include "platform/system_error.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace tarvo::platform {
namespace {

using test::read_text;
using test::write_text;

TEST(AtomicFile, TargetHoldsOldOrNewContent)
{
    struct Case {
        const char* name;
        bool target_exists;
        const char* tmp; // relative to the folder
        bool leftover; // a temporary file of an earlier, interrupted save
        bool fails;
    } cases[] = {
        { "replaces an existing file", true, "settings.tmp", false, false },
        { "writes a new file", false, "settings.tmp", false, false },
        { "a leftover temporary file is overwritten", true, "settings.tmp", true, false },
        { "temporary file in a missing folder", true, "fehlt/settings.tmp", false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestFolder dir;
        const auto target = dir / "settings.json";
        const auto tmp = dir.path() / c.tmp;
        if (c.target_exists)
            write_text(target, "alt");
        if (c.leftover)
            write_text(tmp, "leftover that is longer than the new content");
        if (c.fails) {
            EXPECT_THROW(replace_file_atomically(target, "neu", tmp), SystemError);
            EXPECT_EQ(read_text(target), "alt");
        } else {
            replace_file_atomically(target, "neu", tmp);
            EXPECT_EQ(read_text(target), "neu");
        }
        EXPECT_FALSE(std::filesystem::exists(tmp));
    }
}

TEST(AtomicFile, AFolderInTheTargetsPlaceKeepsItAndLeavesNoTemporaryFile)
{
    test::TestFolder dir;
    std::filesystem::create_directories(dir / "settings.json" / "inside");
    EXPECT_THROW(replace_file_atomically(dir / "settings.json", "neu", dir / "settings.tmp"), SystemError);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "settings.json" / "inside"));
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.tmp"));
}

TEST(AtomicFile, MakeFoldersCreatesEveryMissingParent)
{
    test::TestFolder dir;
    write_text(dir / "datei", "x");
    struct Case {
        std::filesystem::path folder;
        bool fails;
    } cases[] = {
        { dir / "a" / "b" / "c", false }, { dir / "a" / "b", false }, // exists already
        { dir / "a" / "d" / "", false }, // a trailing separator
        { dir / "datei" / "x", true }, // a file stands in the way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.string());
        if (c.fails) {
            EXPECT_THROW(make_folders(c.folder), SystemError);
        } else {
            make_folders(c.folder);
            EXPECT_TRUE(std::filesystem::is_directory(c.folder));
        }
    }
}

#ifdef _WIN32
// Another program (here: another handle) holds the target open without FILE_SHARE_DELETE.
class HeldOpen {
public:
    explicit HeldOpen(const std::filesystem::path& file)
        : m_handle(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
            FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~HeldOpen() { CloseHandle(m_handle); }
    bool ok() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};

TEST(AtomicFile, AFileHeldOpenRefusesTheReplaceWithAnAccessError)
{
    test::TestFolder dir;
    const auto target = dir / "history.json";
    write_text(target, "alt");
    write_text(dir / "history.tmp", "neu");
    {
        HeldOpen held(target);
        ASSERT_TRUE(held.ok());
        try {
            rename_replacing(dir / "history.tmp", target);
            ADD_FAILURE() << "replaced a file held open";
        } catch (const SystemError& error) {
            // the retry of the update's replace_file depends on this
            EXPECT_TRUE(is_access_denied(error)) << error.code() << " " << error.text();
        }
        EXPECT_THROW(replace_file_atomically(target, "neuer", dir / "other.tmp"), SystemError);
        EXPECT_EQ(read_text(target), "alt");
        EXPECT_FALSE(std::filesystem::exists(dir / "other.tmp"));
    }
    // once the other handle is gone the same replace goes through
    rename_replacing(dir / "history.tmp", target);
    EXPECT_EQ(read_text(target), "neu");
}
#endif

} // namespace
} // namespace tarvo::platform
