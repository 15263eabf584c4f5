#include "platform/atomic_file.h"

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

QString system_text(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

[[noreturn]] void fail(const QString& target, int err)
{
    throw PlatformError(QStringLiteral("„%1“ konnte nicht gespeichert werden.").arg(QDir::toNativeSeparators(target)),
                        system_text(err));
}

void sync_folder(const QString& folder)
{
    // makes the rename itself durable; a failure here does not undo the finished write
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

void replace_file_atomically(const QString& target, const QByteArray& data, const QString& tmp_path)
{
    const QByteArray tmp = QFile::encodeName(tmp_path);
    const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        fail(target, errno);
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(tmp.constData());
            fail(target, err);
        }
        p += n;
        left -= n;
    }
    // the descriptor is closed even when the flush fails
    const int synced = ::fsync(fd) == 0 ? 0 : errno;
    const int closed = ::close(fd) == 0 ? 0 : errno;
    if (synced != 0 || closed != 0) {
        ::unlink(tmp.constData());
        fail(target, synced != 0 ? synced : closed);
    }
    if (std::rename(tmp.constData(), QFile::encodeName(target).constData()) != 0) {
        const int err = errno;
        ::unlink(tmp.constData());
        fail(target, err);
    }
    sync_folder(QFileInfo(target).absolutePath());
}

void make_folders(const QString& path)
{
    if (QDir().mkpath(path))
        return;
    throw PlatformError(QStringLiteral("Der Ordner „%1“ konnte nicht angelegt werden.").arg(QDir::toNativeSeparators(path)),
                        system_text(errno));
}

}  // namespace tarvo::platform
