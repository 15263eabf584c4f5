#include "child_process.h"

#include <windows.h>

#include <stdexcept>

namespace tarvo::test {

namespace {

// one argument of a command line as CommandLineToArgvW reads it back (tests pass plain words)
std::wstring quoted(const std::wstring& word)
{
    return L"\"" + word + L"\"";
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& args)
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = quoted(self) + L" --child";
    for (const std::string& a : args)
        command += L" " + quoted(std::filesystem::path(a).wstring());
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info {};
    if (!CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        throw std::runtime_error("the child process could not be started");
    CloseHandle(info.hThread);
    m_pid = info.dwProcessId;
    m_handle = reinterpret_cast<std::intptr_t>(info.hProcess);
    m_running = true;
}

ChildProcess::~ChildProcess()
{
    if (m_running)
        kill();
    CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

void ChildProcess::kill()
{
    TerminateProcess(reinterpret_cast<HANDLE>(m_handle), 9);
    wait();
}

int ChildProcess::wait()
{
    const HANDLE process = reinterpret_cast<HANDLE>(m_handle);
    WaitForSingleObject(process, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    m_running = false;
    return int(code);
}

} // namespace tarvo::test
