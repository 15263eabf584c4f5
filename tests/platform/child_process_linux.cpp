#include "child_process.h"

#include <csignal>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tarvo::test {

ChildProcess::ChildProcess(const std::vector<std::string>& args)
{
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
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
