// Rename over a file, link and junction detection, flush to disk.
#include "platform/file_ops.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <winioctl.h>
#else
#include <unistd.h>
#endif

namespace tarvo::platform {
namespace {

using test::read_text;
using test::write_text;

TEST(FileOps, RenameReplacesInOneStep)
{
    test::TestFolder dir;
    write_text(dir / "new.tmp", "neu");
    write_text(dir / "file", "alt");
    rename_replacing(dir / "new.tmp", dir / "file");
    EXPECT_EQ(read_text(dir / "file"), "neu");
    EXPECT_FALSE(std::filesystem::exists(dir / "new.tmp"));
    try {
        rename_replacing(dir / "new.tmp", dir / "file");
        ADD_FAILURE() << "renamed a missing file";
    } catch (const SystemError& error) {
        EXPECT_FALSE(is_access_denied(error));
        EXPECT_FALSE(error.text().empty());
    }
    EXPECT_EQ(read_text(dir / "file"), "neu");
}

TEST(FileOps, FlushToDiskKeepsTheData)
{
    test::TestFolder dir;
    write_text(dir / "data", "gepuffert");
    flush_to_disk(dir / "data");
    EXPECT_EQ(read_text(dir / "data"), "gepuffert");
    EXPECT_THROW(flush_to_disk(dir / "missing"), SystemError);
}

// What the test could make of each kind of link on this system; false where the system refused.
bool make_link(const std::filesystem::path& link, const std::filesystem::path& target, const std::string& kind)
{
#ifdef _WIN32
    if (kind == "junction") {
        // a junction is a folder with a mount-point reparse point that names the target
        if (!CreateDirectoryW(link.c_str(), nullptr))
            return false;
        const HANDLE folder = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (folder == INVALID_HANDLE_VALUE)
            return false;
        const std::wstring substitute = L"\\??\\" + std::filesystem::absolute(target).wstring();
        const WORD length = WORD(substitute.size() * sizeof(wchar_t));
        std::vector<BYTE> buffer(8 + 8 + length + 2 * sizeof(wchar_t));
        auto put16 = [&](size_t at, WORD v) { std::memcpy(buffer.data() + at, &v, 2); };
        const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
        std::memcpy(buffer.data(), &tag, 4);
        put16(4, WORD(buffer.size() - 8)); // ReparseDataLength
        put16(8, 0); // SubstituteNameOffset
        put16(10, length); // SubstituteNameLength
        put16(12, WORD(length + sizeof(wchar_t))); // PrintNameOffset
        put16(14, 0); // PrintNameLength
        std::memcpy(buffer.data() + 16, substitute.c_str(), length);
        DWORD returned = 0;
        const BOOL ok = DeviceIoControl(
            folder, FSCTL_SET_REPARSE_POINT, buffer.data(), DWORD(buffer.size()), nullptr, 0, &returned, nullptr);
        CloseHandle(folder);
        return ok;
    }
    const DWORD flags
        = (kind == "folder link" ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    // Wine reports success without making anything, so the link itself is looked for
    return CreateSymbolicLinkW(link.c_str(), target.c_str(), flags)
        && GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    if (kind == "junction")
        return false; // Linux has none
    return ::symlink(target.c_str(), link.c_str()) == 0;
#endif
}

TEST(FileOps, LinksAndJunctionsAreSeenWithoutFollowingThem)
{
    test::TestFolder dir;
    write_text(dir / "real", "x");
    std::filesystem::create_directories(dir / "folder");
    struct Case {
        const char* name;
        const char* kind; // "" for no link
        const char* target;
        bool link;
    } cases[] = {
        { "real", "", "", false },
        { "folder", "", "", false },
        { "missing", "", "", false },
        { "file-link", "file link", "real", true },
        { "folder-link", "folder link", "folder", true },
        { "dangling", "file link", "gone", true },
        { "junction", "junction", "folder", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir / c.name;
        if (*c.kind && !make_link(path, dir / c.target, c.kind)) {
            // Linux has no junctions; Wine makes neither junctions nor symbolic links through the API
            std::cout << "[   NOTE   ] this system could not make the " << c.kind << " \"" << c.name << "\"\n";
            continue;
        }
        EXPECT_EQ(is_link_or_junction(path), c.link);
    }
}

} // namespace
} // namespace tarvo::platform
