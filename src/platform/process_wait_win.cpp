#include "platform/process_wait.h"

#include "core/errors.h"

#include <windows.h>

namespace tarvo::platform {

void wait_for_process(std::int64_t pid, int seconds)
{
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process) {
        // error 87, invalid parameter: no process with this id exists any more
        if (GetLastError() == ERROR_INVALID_PARAMETER)
            return;
        throw PlatformError(QStringLiteral("Der laufende Prozess konnte nicht geprüft werden."));
    }
    const DWORD result = WaitForSingleObject(process, DWORD(seconds) * 1000);
    CloseHandle(process);
    if (result != WAIT_OBJECT_0)
        throw OperationError(QStringLiteral("Das Programm wurde nicht rechtzeitig geschlossen. Update abgebrochen."));
}

} // namespace tarvo::platform
