#include "platform/process_tree.h"

// winsock2.h before windows.h (also included by wide_text_win.h), which would otherwise pull in
// the old winsock.h and clash with it
#include <winsock2.h>

#include "platform/system_error.h"
#include "platform/wide_text_win.h"

#include <windows.h>

#include <string>

namespace tarvo::platform {

struct ProcessTree::Impl {
    HANDLE job = nullptr;
    HANDLE process = nullptr;
    DWORD pid = 0;
};

namespace {

// the system's code and its own text, as every platform service reports a failure
[[noreturn]] void fail(DWORD code = GetLastError())
{
    throw system_error(long(code));
}

// Quotes one argument so that CommandLineToArgvW reads it back unchanged.
void append_quoted(std::wstring& line, const std::wstring& arg)
{
    if (!line.empty())
        line += L' ';
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    for (size_t i = 0;; ++i) {
        size_t backslashes = 0;
        while (i < arg.size() && arg[i] == L'\\') {
            ++i;
            ++backslashes;
        }
        if (i == arg.size()) {
            line.append(backslashes * 2, L'\\');
            break;
        }
        if (arg[i] == L'"') {
            line.append(backslashes * 2 + 1, L'\\');
            line += L'"';
        } else {
            line.append(backslashes, L'\\');
            line += arg[i];
        }
    }
    line += L'"';
}

} // namespace

ProcessTree::ProcessTree(const std::filesystem::path& program, const std::vector<std::string>& arguments)
    : m_impl(std::make_unique<Impl>())
{
    std::wstring line;
    append_quoted(line, program.wstring());
    for (const std::string& arg : arguments)
        append_quoted(line, to_wide(arg));

    // closing the job's last handle ends every process in it, also when this program dies
    m_impl->job = CreateJobObjectW(nullptr, nullptr);
    if (!m_impl->job)
        fail();
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(m_impl->job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        const DWORD code = GetLastError();
        CloseHandle(m_impl->job);
        fail(code);
    }

    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info {};
    if (!CreateProcessW(program.wstring().c_str(), line.data(), nullptr, nullptr, FALSE,
            CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info)) {
        const DWORD code = GetLastError();
        CloseHandle(m_impl->job);
        fail(code);
    }
    if (!AssignProcessToJobObject(m_impl->job, info.hProcess)) {
        const DWORD code = GetLastError();
        TerminateProcess(info.hProcess, 1);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
        CloseHandle(m_impl->job);
        fail(code);
    }
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
    m_impl->process = info.hProcess;
    m_impl->pid = info.dwProcessId;
}

ProcessTree::~ProcessTree()
{
    end();
}

std::int64_t ProcessTree::pid() const
{
    return m_impl->pid;
}

bool ProcessTree::running()
{
    return m_impl->process && WaitForSingleObject(m_impl->process, 0) == WAIT_TIMEOUT;
}

void ProcessTree::end(int grace_ms)
{
    if (!m_impl->job)
        return;
    // a moment for a driver that is ending anyway; it keeps no state worth more (the session was quit)
    WaitForSingleObject(m_impl->process, DWORD(grace_ms < 500 ? grace_ms : 500));
    TerminateJobObject(m_impl->job, 1);
    WaitForSingleObject(m_impl->process, 5000);
    CloseHandle(m_impl->process);
    CloseHandle(m_impl->job);
    m_impl->process = nullptr;
    m_impl->job = nullptr;
}

int free_loopback_port()
{
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0)
        fail();
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        const DWORD code = DWORD(WSAGetLastError());
        WSACleanup();
        fail(code);
    }
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        const DWORD code = DWORD(WSAGetLastError());
        closesocket(s);
        WSACleanup();
        fail(code);
    }
    closesocket(s);
    WSACleanup();
    return ntohs(address.sin_port);
}

} // namespace tarvo::platform
