#include "platform/process_tree.h"

#include "platform/system_error.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace tarvo::platform {

struct ProcessTree::Impl {
    pid_t pid = -1;
    bool reaped = false;
};

namespace {

// the system's code and its own text, as every platform service reports a failure
[[noreturn]] void fail()
{
    throw system_error(errno);
}

bool reap(ProcessTree::Impl& impl, bool wait)
{
    if (impl.reaped)
        return true;
    int status = 0;
    const pid_t done = waitpid(impl.pid, &status, wait ? 0 : WNOHANG);
    if (done == impl.pid || (done < 0 && errno == ECHILD))
        impl.reaped = true;
    return impl.reaped;
}

} // namespace

ProcessTree::ProcessTree(const std::filesystem::path& program, const std::vector<std::string>& arguments)
    : m_impl(std::make_unique<Impl>())
{
    // everything the child needs is prepared before fork: only async-signal-safe calls follow it
    std::vector<std::string> all { program.string() };
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        fail();
    const pid_t pid = fork();
    if (pid < 0) {
        const int code = errno;
        close(report[0]);
        close(report[1]);
        errno = code;
        fail();
    }
    if (pid == 0) {
        setpgid(0, 0); // its own group, so that ending it reaches what it started
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        execv(argv[0], argv.data());
        const int code = errno;
        [[maybe_unused]] const auto written = write(report[1], &code, sizeof code);
        _exit(127);
    }
    close(report[1]);
    int code = 0;
    ssize_t got;
    do
        got = read(report[0], &code, sizeof code);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    m_impl->pid = pid;
    if (got == sizeof code) {
        reap(*m_impl, true);
        errno = code;
        fail();
    }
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
    return !reap(*m_impl, false);
}

void ProcessTree::end(int grace_ms)
{
    if (m_impl->pid <= 0)
        return;
    if (!m_impl->reaped) {
        kill(-m_impl->pid, SIGTERM);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(grace_ms);
        while (!reap(*m_impl, false) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(-m_impl->pid, SIGKILL); // whatever of the group is left
    reap(*m_impl, true);
    m_impl->pid = -1;
}

int free_loopback_port()
{
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        fail();
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        const int code = errno;
        close(s);
        errno = code;
        fail();
    }
    close(s);
    return ntohs(address.sin_port);
}

} // namespace tarvo::platform
