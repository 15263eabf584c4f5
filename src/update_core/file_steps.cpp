#include "update_core/file_steps.h"

#include "core/errors.h"
#include "core/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

namespace tarvo::update {

void file_failure(const QFile& file, const QString& what)
{
    throw PlatformError(what.arg(QDir::toNativeSeparators(file.fileName())), file.errorString());
}

namespace {

QString random_hex(int digits)
{
    QString text;
    while (text.size() < digits)
        text += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, QLatin1Char('0'));
    return text.left(digits);
}

} // namespace

void reject_links(const QString& path)
{
    // walks the written path upwards uncleaned, so a link that a later ".." steps through is still seen
    QString current = QDir::fromNativeSeparators(path);
    if (QDir::isRelativePath(current))
        current = QDir::currentPath() + QLatin1Char('/') + current;
    for (;;) {
        if (files::is_link_or_junction(current))
            throw InputError(QStringLiteral("Update über Verknüpfungen/Junctions nicht unterstützt: ")
                + QDir::toNativeSeparators(current));
        const QString parent = QFileInfo(current).path();
        if (parent == current || parent.isEmpty() || parent == QStringLiteral("."))
            return;
        current = parent;
    }
}

void atomic_json(const QString& path, const Json& value)
{
    const QFileInfo info(path);
    const QString tmp = info.dir().filePath(info.completeBaseName() + QStringLiteral(".tmp"));
    QFile file(tmp);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file_failure(file, QStringLiteral("„%1“ konnte nicht angelegt werden."));
    try {
        const QByteArray text = json_file_text(value);
        if (file.write(text) != text.size())
            file_failure(file, QStringLiteral("„%1“ konnte nicht geschrieben werden."));
        files::flush_to_disk(file);
        file.close();
        replace_file(tmp, path);
    } catch (const std::exception&) {
        file.close();
        QFile::remove(tmp);
        throw;
    }
}

void replace_file(const QString& source, const QString& destination)
{
    for (int attempt = 1;; ++attempt) {
        try {
            files::rename_replacing(source, destination);
            return;
        } catch (const files::AccessDenied&) {
            if (attempt >= 30)
                throw;
        }
        QThread::msleep(100);
    }
}

void copy_with_times(const QString& source, const QString& destination, CopyInto into)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        file_failure(in, QStringLiteral("„%1“ konnte nicht gelesen werden."));
    QFile out(destination);
    const auto mode = into == CopyInto::new_file ? QIODevice::NewOnly : QIODevice::ExistingOnly | QIODevice::Truncate;
    if (!out.open(QIODevice::WriteOnly | mode))
        file_failure(out, QStringLiteral("„%1“ konnte nicht angelegt werden."));
    QByteArray block(1048576, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(block.data(), block.size());
        if (n < 0)
            file_failure(in, QStringLiteral("„%1“ konnte nicht gelesen werden."));
        if (n == 0)
            break;
        if (out.write(block.constData(), n) != n)
            file_failure(out, QStringLiteral("„%1“ konnte nicht geschrieben werden."));
    }
    files::flush_to_disk(out);
    // a program stays startable where the file system keeps an execute right (no effect on Windows)
    if (in.permissions() & QFileDevice::ExeOwner)
        out.setPermissions(out.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup
            | QFileDevice::ExeOther);
    const QFileInfo times(source);
    if (!out.setFileTime(times.lastModified(), QFileDevice::FileModificationTime)
        || (times.lastRead().isValid() && !out.setFileTime(times.lastRead(), QFileDevice::FileAccessTime)))
        file_failure(out, QStringLiteral("„%1“: Dateizeiten konnten nicht gesetzt werden."));
    out.close();
}

QString create_temporary_file(const QString& folder, const QString& prefix)
{
    for (;;) {
        QFile file(QDir(folder).filePath(prefix + random_hex(16)));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file.fileName();
        if (!file.exists())
            file_failure(file, QStringLiteral("„%1“ konnte nicht angelegt werden."));
    }
}

} // namespace tarvo::update
