#include "platform/process_tree.h"

// winsock2.h before windows.h (also included by wide_text_win.h), which would otherwise pull in
// the old winsock.h and clash with it
#include <winsock2.h>

#include "platform/system_error.h"
#include "platform/wide_text_win.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tarvo::platform {

struct ProcessTree::Impl {
    HANDLE job = nullptr;
    HANDLE process = nullptr;
    DWORD pid = 0;
    HANDLE commands = nullptr; // our end of the program's command pipe
    HANDLE answers = nullptr; // our end of the program's answer pipe
};

namespace {

// The two pipes of a control pipe; the program's ends are inheritable, ours are not.
struct Pipes {
    HANDLE program_reads = nullptr, we_write = nullptr, we_read = nullptr, program_writes = nullptr;
    ~Pipes()
    {
        for (HANDLE h : { program_reads, we_write, we_read, program_writes })
            if (h)
                CloseHandle(h);
    }
};

void make_pipes(Pipes& pipes)
{
    SECURITY_ATTRIBUTES inherit { sizeof inherit, nullptr, TRUE };
    if (!CreatePipe(&pipes.program_reads, &pipes.we_write, &inherit, 0)
        || !CreatePipe(&pipes.we_read, &pipes.program_writes, &inherit, 0)
        || !SetHandleInformation(pipes.we_write, HANDLE_FLAG_INHERIT, 0)
        || !SetHandleInformation(pipes.we_read, HANDLE_FLAG_INHERIT, 0))
        fail();
}

} // namespace

ProcessTree::ProcessTree(
    const std::filesystem::path& program, const std::vector<std::string>& arguments, const ControlPipe* control)
    : m_impl(std::make_unique<Impl>())
{
    Pipes pipes;
    if (control)
        make_pipes(pipes);
    std::wstring line;
    append_argument(line, program.wstring());
    for (const std::string& arg : arguments)
        append_argument(line, to_wide(arg));
    if (control)
        append_argument(line,
            to_wide(control->windows_argument + std::to_string(reinterpret_cast<std::uintptr_t>(pipes.program_reads))
                + "," + std::to_string(reinterpret_cast<std::uintptr_t>(pipes.program_writes))));

    // only the two pipe ends are inherited, no other handle of this program
    HANDLE inherited[2] = { pipes.program_reads, pipes.program_writes };
    SIZE_T list_size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &list_size);
    std::vector<char> list_memory(control ? list_size : 0);
    auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_memory.data());
    if (control
        && (!InitializeProcThreadAttributeList(list, 1, 0, &list_size)
            || !UpdateProcThreadAttribute(
                list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof inherited, nullptr, nullptr)))
        fail();
    struct ListEnd {
        LPPROC_THREAD_ATTRIBUTE_LIST list;
        ~ListEnd()
        {
            if (list)
                DeleteProcThreadAttributeList(list);
        }
    } list_end { control ? list : nullptr };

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

    STARTUPINFOEXW startup {};
    startup.StartupInfo.cb = control ? sizeof startup : sizeof startup.StartupInfo;
    startup.lpAttributeList = control ? list : nullptr;
    PROCESS_INFORMATION info {};
    if (!CreateProcessW(program.wstring().c_str(), line.data(), nullptr, nullptr, control ? TRUE : FALSE,
            CREATE_SUSPENDED | CREATE_NO_WINDOW | (control ? EXTENDED_STARTUPINFO_PRESENT : 0), nullptr, nullptr,
            &startup.StartupInfo, &info)) {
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
    if (control) {
        // the program holds its own copies now; ours would keep the pipe open after it ended
        CloseHandle(pipes.program_reads);
        CloseHandle(pipes.program_writes);
        pipes.program_reads = pipes.program_writes = nullptr;
        m_impl->commands = std::exchange(pipes.we_write, nullptr);
        m_impl->answers = std::exchange(pipes.we_read, nullptr);
    }
}

ProcessTree::~ProcessTree()
{
    end();
    for (HANDLE h : { m_impl->commands, m_impl->answers })
        if (h)
            CloseHandle(h);
}

std::int64_t ProcessTree::pid() const
{
    return m_impl->pid;
}

bool ProcessTree::running()
{
    if (!m_impl->process)
        return false;
    if (WaitForSingleObject(m_impl->process, 0) == WAIT_TIMEOUT)
        return true;
    // a launcher (Firefox's) hands over to the program it started and ends; the job still holds it
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting {};
    return QueryInformationJobObject(
               m_impl->job, JobObjectBasicAccountingInformation, &accounting, sizeof accounting, nullptr)
        && accounting.ActiveProcesses > 0;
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

std::size_t ProcessTree::read(char* buffer, std::size_t size)
{
    DWORD got = 0;
    if (ReadFile(m_impl->answers, buffer, DWORD(size), &got, nullptr))
        return got;
    const DWORD code = GetLastError();
    if (code == ERROR_BROKEN_PIPE)
        return 0;
    fail(code);
}

void ProcessTree::write(const char* data, std::size_t size)
{
    while (size > 0) {
        DWORD done = 0;
        if (!WriteFile(m_impl->commands, data, DWORD(size), &done, nullptr))
            fail();
        data += done;
        size -= done;
    }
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
