#include "platform/atomic_file.h"

#include "platform/system_error.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo::platform {

namespace {

void sync_folder(const std::filesystem::path& folder)
{
    // makes the rename itself durable; a failure here does not undo the finished write
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void replace_file_atomically(
    const std::filesystem::path& target, std::string_view data, const std::filesystem::path& tmp)
{
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        throw system_error(errno);
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(tmp.c_str());
            throw system_error(err);
        }
        p += n;
        left -= size_t(n);
    }
    // the descriptor is closed even when the flush fails
    const int synced = ::fsync(fd) == 0 ? 0 : errno;
    const int closed = ::close(fd) == 0 ? 0 : errno;
    if (synced != 0 || closed != 0) {
        ::unlink(tmp.c_str());
        throw system_error(synced != 0 ? synced : closed);
    }
    if (std::rename(tmp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmp.c_str());
        throw system_error(err);
    }
    sync_folder(std::filesystem::absolute(target).parent_path());
}

void make_folders(const std::filesystem::path& folder)
{
    const auto is_folder = [&] {
        struct stat info { };
        return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    };
    if (folder.empty() || is_folder())
        return;
    const std::filesystem::path parent = folder.parent_path();
    if (parent != folder)
        make_folders(parent);
    if (::mkdir(folder.c_str(), 0777) != 0) {
        const int error = errno;
        // another process may have made it meanwhile
        if (error != EEXIST || !is_folder())
            throw system_error(error);
    }
}

} // namespace tarvo::platform
