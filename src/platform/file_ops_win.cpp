#include "platform/file_ops.h"

#include <windows.h>

namespace tarvo::platform {

void rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw system_error(long(GetLastError()));
}

bool is_access_denied(const SystemError& error)
{
    return error.code() == ERROR_ACCESS_DENIED || error.code() == ERROR_SHARING_VIOLATION
        || error.code() == ERROR_LOCK_VIOLATION;
}

bool is_link_or_junction(const std::filesystem::path& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    // the reparse tag tells links and junctions from other reparse points (such as cloud files)
    WIN32_FIND_DATAW data {};
    const HANDLE find = FindFirstFileW(path.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return true; // a reparse point we cannot inspect is treated as a link
    FindClose(find);
    return data.dwReserved0 == IO_REPARSE_TAG_SYMLINK || data.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT;
}

void flush_to_disk(const std::filesystem::path& file)
{
    // the system's cache belongs to the file, so a handle of our own flushes what any handle wrote
    const HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw system_error(long(GetLastError()));
    const BOOL flushed = FlushFileBuffers(handle);
    const DWORD error = GetLastError();
    CloseHandle(handle);
    if (!flushed)
        throw system_error(long(error));
}

} // namespace tarvo::platform
