#include "platform/process_wait.h"

#include "platform/system_error.h"

#include <windows.h>

namespace tarvo::platform {

WaitResult wait_for_process(std::int64_t pid, int seconds)
{
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process) {
        const DWORD error = GetLastError();
        // error 87, invalid parameter: no process with this id exists any more
        if (error == ERROR_INVALID_PARAMETER)
            return WaitResult::ended;
        throw system_error(long(error));
    }
    const DWORD result = WaitForSingleObject(process, DWORD(seconds) * 1000);
    CloseHandle(process);
    return result == WAIT_OBJECT_0 ? WaitResult::ended : WaitResult::still_running;
}

} // namespace tarvo::platform
