#include "platform/app_lock.h"

#include "core/errors.h"

#include <windows.h>

#include <string>

namespace tarvo::platform {

InstanceLock::InstanceLock(const QString& id)
    : m_handle(0)
{
    const std::wstring name = (QStringLiteral("Local\\TARVO-Spielbericht-") + id).toStdWString();
    const HANDLE handle = CreateMutexW(nullptr, FALSE, name.c_str());
    if (!handle)
        throw PlatformError(QStringLiteral("Anwendungssperre konnte nicht angelegt werden."));
    // an abandoned mutex (its owner ended without releasing it) is owned by us now
    const DWORD result = WaitForSingleObject(handle, 0);
    if (result != WAIT_OBJECT_0 && result != WAIT_ABANDONED) {
        CloseHandle(handle);
        throw OperationError(QStringLiteral("TARVO-Spielbericht läuft bereits oder wird gerade aktualisiert. Bitte "
                                            "zuerst die andere Instanz schließen."));
    }
    m_handle = reinterpret_cast<std::intptr_t>(handle);
}

InstanceLock::~InstanceLock()
{
    close();
}

void InstanceLock::close()
{
    if (!m_handle)
        return;
    const HANDLE handle = reinterpret_cast<HANDLE>(m_handle);
    ReleaseMutex(handle);
    CloseHandle(handle);
    m_handle = 0;
}

} // namespace tarvo::platform
