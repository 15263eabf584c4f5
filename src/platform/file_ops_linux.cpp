#include "platform/file_ops.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo::platform {

void rename_replacing(const std::filesystem::path& from, const std::filesystem::path& to)
{
    if (std::rename(from.c_str(), to.c_str()) != 0)
        throw system_error(errno);
    // makes the rename itself durable; a failure here does not undo the finished rename
    const int fd = ::open(std::filesystem::absolute(to).parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool is_access_denied(const SystemError& error)
{
    return error.code() == EACCES || error.code() == EPERM || error.code() == EBUSY || error.code() == ETXTBSY;
}

bool is_link_or_junction(const std::filesystem::path& path)
{
    struct stat info { };
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

void flush_to_disk(const std::filesystem::path& file)
{
    // fsync writes the file's cached data whichever descriptor asks for it
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw system_error(errno);
    const int synced = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    if (synced != 0)
        throw system_error(synced);
}

} // namespace tarvo::platform
