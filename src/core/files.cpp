#include "core/files.h"

#include "core/system_text.h"
#include "platform/atomic_file.h"
#include "platform/file_ops.h"

#include <QDir>

namespace tarvo::files {

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

std::filesystem::path native_path(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

QString from_native_path(const std::filesystem::path& path)
{
    return QString::fromStdU16String(path.u16string());
}

void replace_file_atomically(const QString& target, const QByteArray& data, const QString& tmp_path)
{
    try {
        platform::replace_file_atomically(
            native_path(target), std::string_view(data.constData(), size_t(data.size())), native_path(tmp_path));
    } catch (const platform::SystemError& error) {
        throw PlatformError(
            QStringLiteral("„%1“ konnte nicht gespeichert werden.").arg(shown(target)), system_text(error));
    }
}

void make_folders(const QString& path)
{
    try {
        platform::make_folders(native_path(path));
    } catch (const platform::SystemError& error) {
        throw PlatformError(
            QStringLiteral("Der Ordner „%1“ konnte nicht angelegt werden.").arg(shown(path)), system_text(error));
    }
}

void rename_replacing(const QString& from, const QString& to)
{
    try {
        platform::rename_replacing(native_path(from), native_path(to));
    } catch (const platform::SystemError& error) {
        const QString message = QStringLiteral("„%1“ konnte nicht ersetzt werden.").arg(shown(to));
        if (platform::is_access_denied(error))
            throw AccessDenied(message, system_text(error));
        throw PlatformError(message, system_text(error));
    }
}

bool is_link_or_junction(const QString& path)
{
    return platform::is_link_or_junction(native_path(path));
}

void flush_to_disk(QFile& file)
{
    const QString message = QStringLiteral("„%1“ konnte nicht gespeichert werden.").arg(shown(file.fileName()));
    if (!file.flush())
        throw PlatformError(message, file.errorString());
    try {
        platform::flush_to_disk(native_path(file.fileName()));
    } catch (const platform::SystemError& error) {
        throw PlatformError(message, system_text(error));
    }
}

} // namespace tarvo::files
