#include "platform/atomic_file.h"

#include "platform/system_error.h"

#include <windows.h>

#include <algorithm>

namespace tarvo::platform {

namespace {

// the temporary file goes, the error it met is raised
[[noreturn]] void give_up(HANDLE handle, const std::filesystem::path& tmp, DWORD error)
{
    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    DeleteFileW(tmp.c_str());
    throw system_error(long(error));
}

} // namespace

void replace_file_atomically(
    const std::filesystem::path& target, std::string_view data, const std::filesystem::path& tmp)
{
    const HANDLE handle
        = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw system_error(long(GetLastError()));
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<size_t>(left, size_t(1) << 30));
        if (!WriteFile(handle, p, chunk, &written, nullptr))
            give_up(handle, tmp, GetLastError());
        if (written == 0)
            give_up(handle, tmp, ERROR_WRITE_FAULT);
        p += written;
        left -= written;
    }
    if (!FlushFileBuffers(handle))
        give_up(handle, tmp, GetLastError());
    CloseHandle(handle);
    if (!MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        give_up(INVALID_HANDLE_VALUE, tmp, GetLastError());
}

void make_folders(const std::filesystem::path& folder)
{
    const auto is_folder = [&] {
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    };
    if (folder.empty() || is_folder())
        return;
    const std::filesystem::path parent = folder.parent_path();
    if (parent != folder)
        make_folders(parent);
    if (!CreateDirectoryW(folder.c_str(), nullptr)) {
        const DWORD error = GetLastError();
        // another process may have made it meanwhile
        if (error != ERROR_ALREADY_EXISTS || !is_folder())
            throw system_error(long(error));
    }
}

} // namespace tarvo::platform
