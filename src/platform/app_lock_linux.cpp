#include "platform/app_lock.h"

#include "platform/system_error.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo::platform {

namespace {

// The user's runtime folder, or a private folder in /tmp that only this user may use.
std::string lock_folder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info { };
    if (runtime && *runtime && ::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode))
        return runtime;
    const std::string folder = "/tmp/tarvo-" + std::to_string(::getuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw system_error(errno);
    // another user could have made the folder first; it must be ours and not a link
    if (::lstat(folder.c_str(), &info) != 0)
        throw system_error(errno);
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 0077) != 0)
        throw system_error(EACCES);
    return folder;
}

} // namespace

InstanceLock::InstanceLock(const std::string& id)
    : m_handle(-1)
{
    const std::string path = lock_folder() + "/TARVO-Spielbericht-" + id + ".lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw system_error(errno);
    // the kernel drops a flock when its owner ends, even after a crash
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK)
            throw LockHeld();
        throw system_error(err);
    }
    m_handle = fd;
}

InstanceLock::~InstanceLock()
{
    close();
}

void InstanceLock::close()
{
    if (m_handle < 0)
        return;
    ::flock(int(m_handle), LOCK_UN);
    ::close(int(m_handle));
    m_handle = -1;
}

} // namespace tarvo::platform
