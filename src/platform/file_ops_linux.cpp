#include "platform/file_ops.h"

#include "core/errors.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvo::platform {

namespace {
QString system_text(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}
} // namespace

void rename_replacing(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        const int err = errno;
        const QString message = QStringLiteral("„%1“ konnte nicht ersetzt werden.").arg(QDir::toNativeSeparators(to));
        if (err == EACCES || err == EPERM || err == EBUSY || err == ETXTBSY)
            throw AccessDenied(message, system_text(err));
        throw PlatformError(message, system_text(err));
    }
    // makes the rename itself durable; a failure here does not undo the finished rename
    const int fd
        = ::open(QFile::encodeName(QFileInfo(to).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool is_link_or_junction(const QString& path)
{
    struct stat info { };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISLNK(info.st_mode);
}

void flush_to_disk(QFile& file)
{
    if (!file.flush() || ::fsync(file.handle()) != 0)
        throw PlatformError(
            QStringLiteral("„%1“ konnte nicht gespeichert werden.").arg(QDir::toNativeSeparators(file.fileName())),
            file.error() != QFileDevice::NoError ? file.errorString() : system_text(errno));
}

} // namespace tarvo::platform
