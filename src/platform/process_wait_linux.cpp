#include "platform/process_wait.h"

#include "core/errors.h"

#include <QDeadlineTimer>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef SYS_pidfd_open
#define SYS_pidfd_open 434
#endif

namespace tarvo::platform {

void wait_for_process(std::int64_t pid, int seconds)
{
    const int fd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (fd < 0) {
        if (errno == ESRCH)
            return;
        throw PlatformError(QStringLiteral("Der laufende Prozess konnte nicht geprüft werden."),
            QString::fromLocal8Bit(std::strerror(errno)));
    }
    QDeadlineTimer deadline(std::int64_t(seconds) * 1000);
    int ready = 0;
    int err = 0;
    do {
        pollfd watch { fd, POLLIN, 0 };
        ready = ::poll(&watch, 1, int(deadline.remainingTime()));
        err = errno;
    } while (ready < 0 && err == EINTR);
    ::close(fd);
    if (ready < 0)
        throw PlatformError(QStringLiteral("Der laufende Prozess konnte nicht geprüft werden."),
            QString::fromLocal8Bit(std::strerror(err)));
    if (ready == 0)
        throw OperationError(QStringLiteral("Das Programm wurde nicht rechtzeitig geschlossen. Update abgebrochen."));
}

} // namespace tarvo::platform
