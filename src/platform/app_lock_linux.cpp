#include "platform/app_lock.h"

#include "core/errors.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo::platform {

namespace {

[[noreturn]] void cannot_create(int err)
{
    throw PlatformError(
        QStringLiteral("Anwendungssperre konnte nicht angelegt werden."), QString::fromLocal8Bit(std::strerror(err)));
}

// The user's runtime folder, or a private folder in /tmp that only this user may use.
QByteArray lock_folder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat info { };
    if (!runtime.isEmpty() && ::stat(runtime.constData(), &info) == 0 && S_ISDIR(info.st_mode))
        return runtime;
    const QByteArray folder = "/tmp/tarvo-" + QByteArray::number(::getuid());
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        cannot_create(errno);
    // another user could have made the folder first; it must be ours and not a link
    if (::lstat(folder.constData(), &info) != 0)
        cannot_create(errno);
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid() || (info.st_mode & 0077) != 0)
        cannot_create(EACCES);
    return folder;
}

} // namespace

InstanceLock::InstanceLock(const QString& id)
    : m_handle(-1)
{
    const QByteArray path = lock_folder() + "/TARVO-Spielbericht-" + id.toUtf8() + ".lock";
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        cannot_create(errno);
    // the kernel drops a flock when its owner ends, even after a crash
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK)
            throw OperationError(QStringLiteral("TARVO-Spielbericht läuft bereits oder wird gerade aktualisiert. Bitte "
                                                "zuerst die andere Instanz schließen."));
        cannot_create(err);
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
