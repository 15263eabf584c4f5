#include "child_process.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tarvo::test {

PipeEnds inherited_pipe(const std::vector<std::string>&)
{
    return { 3, 4 };
}

std::size_t pipe_read(std::intptr_t end, char* buffer, std::size_t size)
{
    const ssize_t got = ::read(int(end), buffer, size);
    return got > 0 ? std::size_t(got) : 0;
}

bool pipe_write(std::intptr_t end, const std::string& data)
{
    return ::write(int(end), data.data(), data.size()) == ssize_t(data.size());
}

std::filesystem::path self_path()
{
    return std::filesystem::read_symlink("/proc/self/exe");
}

std::int64_t this_process_id()
{
    return ::getpid();
}

bool process_exists(std::int64_t pid)
{
    // a zombie that nobody collected has ended too
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

std::vector<std::string> own_arguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::string current_folder()
{
    return std::filesystem::current_path().string();
}

std::string environment_value(const std::string& name)
{
    const char* value = std::getenv(name.c_str());
    return value ? value : "";
}

ChildProcess::ChildProcess(const std::vector<std::string>& args)
{
    const std::string self = self_path();
    std::vector<std::string> words = { self, "--child" };
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("the child process could not be started");
    m_pid = pid;
    m_running = true;
}

ChildProcess::~ChildProcess()
{
    if (m_running)
        kill();
}

void ChildProcess::kill()
{
    ::kill(pid_t(m_pid), SIGKILL);
    wait();
}

int ChildProcess::wait()
{
    int status = 0;
    while (::waitpid(pid_t(m_pid), &status, 0) < 0 && errno == EINTR) { }
    m_running = false;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace tarvo::test
