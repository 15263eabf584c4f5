#include "platform/atomic_file.h"

#include "core/errors.h"

#include <QDir>

#include <windows.h>

namespace tarvo::platform {

namespace {

QString system_text(DWORD err)
{
    wchar_t* buffer = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, err, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    QString text = n ? QString::fromWCharArray(buffer, int(n)).trimmed() : QStringLiteral("Fehler %1").arg(err);
    LocalFree(buffer);
    return text;
}

[[noreturn]] void fail(const QString& target, DWORD err)
{
    throw PlatformError(QStringLiteral("„%1“ konnte nicht gespeichert werden.").arg(QDir::toNativeSeparators(target)),
                        system_text(err));
}

std::wstring native(const QString& path) { return QDir::toNativeSeparators(path).toStdWString(); }

}  // namespace

void replace_file_atomically(const QString& target, const QByteArray& data, const QString& tmp_path)
{
    const std::wstring tmp = native(tmp_path);
    HANDLE h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        fail(target, GetLastError());
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        DWORD written = 0;
        const DWORD chunk = DWORD(qMin<qsizetype>(left, 1 << 30));
        if (!WriteFile(h, p, chunk, &written, nullptr) || written == 0) {
            const DWORD err = GetLastError();
            CloseHandle(h);
            DeleteFileW(tmp.c_str());
            fail(target, err);
        }
        p += written;
        left -= written;
    }
    if (!FlushFileBuffers(h)) {
        const DWORD err = GetLastError();
        CloseHandle(h);
        DeleteFileW(tmp.c_str());
        fail(target, err);
    }
    CloseHandle(h);
    if (!MoveFileExW(tmp.c_str(), native(target).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD err = GetLastError();
        DeleteFileW(tmp.c_str());
        fail(target, err);
    }
}

void make_folders(const QString& path)
{
    if (QDir().mkpath(path))
        return;
    throw PlatformError(QStringLiteral("Der Ordner „%1“ konnte nicht angelegt werden.").arg(QDir::toNativeSeparators(path)),
                        system_text(GetLastError()));
}

}  // namespace tarvo::platform
