#include "platform/process_wait.h"

#include "platform/system_error.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef SYS_pidfd_open
#define SYS_pidfd_open 434
#endif

namespace tarvo::platform {

WaitResult wait_for_process(std::int64_t pid, int seconds)
{
    const int fd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (fd < 0) {
        if (errno == ESRCH)
            return WaitResult::ended;
        throw system_error(errno);
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
    int ready = 0;
    int err = 0;
    do {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd watch { fd, POLLIN, 0 };
        ready = ::poll(&watch, 1, int(left > 0 ? left : 0));
        err = errno;
    } while (ready < 0 && err == EINTR);
    ::close(fd);
    if (ready < 0)
        throw system_error(err);
    return ready == 0 ? WaitResult::still_running : WaitResult::ended;
}

} // namespace tarvo::platform
