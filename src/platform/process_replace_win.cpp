#include "platform/process_replace.h"

#include "platform/system_error.h"
#include "platform/wide_text_win.h"

#include <windows.h>

#include <cstdio>

namespace tarvo::platform {

void replace_process(const std::filesystem::path& program, const std::vector<std::string>& arguments)
{
    const std::wstring file = program.wstring();
    std::wstring line;
    append_argument(line, file);
    for (const std::string& argument : arguments)
        append_argument(line, to_wide(argument));
    // the program writes to and reads from this process's standard streams
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    HANDLE* streams[] = { &startup.hStdInput, &startup.hStdOutput, &startup.hStdError };
    const DWORD ids[] = { STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE };
    for (int i = 0; i < 3; ++i) {
        *streams[i] = GetStdHandle(ids[i]);
        if (*streams[i] && *streams[i] != INVALID_HANDLE_VALUE)
            SetHandleInformation(*streams[i], HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    PROCESS_INFORMATION info {};
    if (!CreateProcessW(file.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info))
        throw system_error(long(GetLastError()));
    CloseHandle(info.hThread);
    WaitForSingleObject(info.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(info.hProcess, &code);
    CloseHandle(info.hProcess);
    ExitProcess(UINT(code));
}

} // namespace tarvo::platform
