#include "platform/process_start.h"

#include "platform/system_error.h"
#include "platform/wide_text_win.h"

#include <windows.h>

#include <cwchar>
#include <string>

namespace tarvo::platform {

namespace {

bool same_name(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) == CSTR_EQUAL;
}

// This process's environment block with the extra variables set (names compare without case).
std::wstring environment_for(const ProcessStart& start)
{
    std::wstring block;
    wchar_t* current = GetEnvironmentStringsW();
    for (const wchar_t* entry = current; entry && *entry; entry += wcslen(entry) + 1) {
        const std::wstring line = entry;
        // entries such as "=C:=C:\\path" keep their leading "=" as part of the name
        const std::size_t equals = line.find(L'=', 1);
        const std::wstring name = line.substr(0, equals);
        bool replaced = false;
        for (const auto& [extra_name, value] : start.extra_environment)
            replaced = replaced || same_name(name, to_wide(extra_name));
        if (!replaced) {
            block += line;
            block += L'\0';
        }
    }
    if (current)
        FreeEnvironmentStringsW(current);
    for (const auto& [name, value] : start.extra_environment) {
        block += to_wide(name) + L"=" + to_wide(value);
        block += L'\0';
    }
    block += L'\0';
    return block;
}

PROCESS_INFORMATION spawn(const ProcessStart& start, DWORD flags)
{
    const std::wstring program = start.program.wstring();
    std::wstring line;
    append_argument(line, program);
    for (const std::string& argument : start.arguments)
        append_argument(line, to_wide(argument));
    std::wstring environment = environment_for(start);
    const std::wstring folder = start.working_folder.wstring();
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info {};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, flags | CREATE_UNICODE_ENVIRONMENT,
            environment.data(), folder.empty() ? nullptr : folder.c_str(), &startup, &info))
        fail(GetLastError());
    return info;
}

} // namespace

std::int64_t start_process(const ProcessStart& start)
{
    // a started program runs on without the console or the process group of its starter
    const PROCESS_INFORMATION info = spawn(start, CREATE_NEW_PROCESS_GROUP | DETACHED_PROCESS);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return std::int64_t(info.dwProcessId);
}

ProcessEnd run_process(const ProcessStart& start, std::chrono::milliseconds timeout)
{
    const PROCESS_INFORMATION info = spawn(start, 0);
    CloseHandle(info.hThread);
    const DWORD result = WaitForSingleObject(info.hProcess, DWORD(timeout.count()));
    ProcessEnd end;
    if (result != WAIT_OBJECT_0) {
        const DWORD err = GetLastError();
        TerminateProcess(info.hProcess, 1);
        WaitForSingleObject(info.hProcess, INFINITE);
        CloseHandle(info.hProcess);
        if (result == WAIT_FAILED)
            fail(err);
        end.killed = true;
        return end;
    }
    DWORD code = 0;
    const BOOL got = GetExitCodeProcess(info.hProcess, &code);
    const DWORD err = GetLastError();
    CloseHandle(info.hProcess);
    if (!got)
        fail(err);
    end.exit_code = int(code);
    return end;
}

} // namespace tarvo::platform
