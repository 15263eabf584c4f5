#include "platform/app_lock.h"

#include "platform/system_error.h"
#include "platform/wide_text_win.h"

#include <windows.h>

namespace tarvo::platform {

InstanceLock::InstanceLock(const std::string& id)
    : m_handle(0)
{
    const std::wstring name = L"Local\\TARVO-Spielbericht-" + to_wide(id);
    const HANDLE handle = CreateMutexW(nullptr, FALSE, name.c_str());
    if (!handle)
        throw system_error(long(GetLastError()));
    // an abandoned mutex (its owner ended without releasing it) is owned by us now
    const DWORD result = WaitForSingleObject(handle, 0);
    if (result != WAIT_OBJECT_0 && result != WAIT_ABANDONED) {
        CloseHandle(handle);
        throw LockHeld();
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
