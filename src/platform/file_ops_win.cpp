#include "platform/file_ops.h"

#include "core/errors.h"

#include <QDir>

#include <io.h>
#include <windows.h>

#include <string>

namespace tarvo::platform {

namespace {

QString system_text(DWORD err)
{
    wchar_t* buffer = nullptr;
    const DWORD n
        = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, err, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    QString text = n ? QString::fromWCharArray(buffer, int(n)).trimmed() : QStringLiteral("Fehler %1").arg(err);
    LocalFree(buffer);
    return text;
}

std::wstring native(const QString& path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

} // namespace

void rename_replacing(const QString& from, const QString& to)
{
    if (MoveFileExW(native(from).c_str(), native(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return;
    const DWORD err = GetLastError();
    const QString message = QStringLiteral("„%1“ konnte nicht ersetzt werden.").arg(QDir::toNativeSeparators(to));
    if (err == ERROR_ACCESS_DENIED || err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION)
        throw AccessDenied(message, system_text(err));
    throw PlatformError(message, system_text(err));
}

bool is_link_or_junction(const QString& path)
{
    const std::wstring name = native(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    WIN32_FIND_DATAW data {};
    const HANDLE find = FindFirstFileW(name.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return true; // a reparse point we cannot inspect is treated as a link
    FindClose(find);
    return data.dwReserved0 == IO_REPARSE_TAG_SYMLINK || data.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT;
}

void flush_to_disk(QFile& file)
{
    const QString name = QDir::toNativeSeparators(file.fileName());
    if (!file.flush())
        throw PlatformError(QStringLiteral("„%1“ konnte nicht gespeichert werden.").arg(name), file.errorString());
    if (file.handle() != -1) {
        const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
        if (handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle))
            return;
    }
    // Qt keeps a native handle without a C descriptor; the system's cache belongs to the file, so
    // a second handle on it flushes the same data
    const HANDLE second = CreateFileW(native(file.fileName()).c_str(), GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (second == INVALID_HANDLE_VALUE)
        throw PlatformError(
            QStringLiteral("„%1“ konnte nicht gespeichert werden.").arg(name), system_text(GetLastError()));
    const BOOL flushed = FlushFileBuffers(second);
    const DWORD err = GetLastError();
    CloseHandle(second);
    if (!flushed)
        throw PlatformError(QStringLiteral("„%1“ konnte nicht gespeichert werden.").arg(name), system_text(err));
}

} // namespace tarvo::platform
