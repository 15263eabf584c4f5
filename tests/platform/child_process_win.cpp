#include "child_process.h"

#include <windows.h>

#include <shellapi.h>

#include <stdexcept>

namespace tarvo::test {

namespace {

// one argument of a command line as CommandLineToArgvW reads it back (tests pass plain words)
std::wstring quoted(const std::wstring& word)
{
    return L"\"" + word + L"\"";
}

std::string utf8(const std::wstring& text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), length, nullptr, nullptr);
    return out;
}

} // namespace

PipeEnds inherited_pipe(const std::vector<std::string>& words)
{
    const std::string prefix = "--remote-debugging-io-pipes=";
    const std::string last = words.empty() ? std::string() : words.back();
    if (last.rfind(prefix, 0) != 0)
        return {};
    const std::string numbers = last.substr(prefix.size());
    const std::size_t comma = numbers.find(',');
    return { std::intptr_t(std::stoull(numbers.substr(0, comma))),
        std::intptr_t(std::stoull(numbers.substr(comma + 1))) };
}

std::size_t pipe_read(std::intptr_t end, char* buffer, std::size_t size)
{
    DWORD got = 0;
    return ReadFile(reinterpret_cast<HANDLE>(end), buffer, DWORD(size), &got, nullptr) ? got : 0;
}

bool pipe_write(std::intptr_t end, const std::string& data)
{
    DWORD done = 0;
    return WriteFile(reinterpret_cast<HANDLE>(end), data.data(), DWORD(data.size()), &done, nullptr)
        && done == data.size();
}

std::filesystem::path self_path()
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return self;
}

std::int64_t this_process_id()
{
    return GetCurrentProcessId();
}

bool process_exists(std::int64_t pid)
{
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
        return false;
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

// the narrow argv of the C runtime is in the ANSI code page; the wide command line is exact
std::vector<std::string> own_arguments(int, char**)
{
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(utf8(words[i]));
    LocalFree(words);
    return arguments;
}

std::string current_folder()
{
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    return utf8(folder);
}

std::string environment_value(const std::string& name)
{
    const std::wstring wide_name = std::filesystem::path(name).wstring();
    wchar_t value[4096] = {};
    const DWORD length = GetEnvironmentVariableW(wide_name.c_str(), value, 4096);
    return length > 0 && length < 4096 ? utf8(value) : "";
}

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
