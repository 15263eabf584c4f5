#include "platform/process_tree.h"

#include "platform/system_error.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace tarvo::platform {

struct ProcessTree::Impl {
    pid_t pid = -1;
    bool reaped = false;
    int commands = -1; // our end of the program's fd 3
    int answers = -1; // our end of the program's fd 4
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

// whether a process of the group still runs (ended ones wait as zombies until their new parent reaps them)
bool group_has_live_member(pid_t group)
{
    DIR* proc = opendir("/proc");
    if (!proc)
        return true;
    bool found = false;
    while (const dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        char path[300];
        std::snprintf(path, sizeof path, "/proc/%s/stat", entry->d_name);
        std::FILE* file = std::fopen(path, "re");
        if (!file)
            continue;
        char line[1024];
        const bool read = std::fgets(line, sizeof line, file) != nullptr;
        std::fclose(file);
        // "pid (name) state ppid pgrp ..."; the name may hold anything, so read after its last ')'
        const char* rest = read ? std::strrchr(line, ')') : nullptr;
        char state = 0;
        int parent = 0;
        int pgrp = 0;
        if (rest && std::sscanf(rest + 1, " %c %d %d", &state, &parent, &pgrp) == 3 && pgrp == group && state != 'Z'
            && state != 'X') {
            found = true;
            break;
        }
    }
    closedir(proc);
    return found;
}

} // namespace

ProcessTree::ProcessTree(
    const std::filesystem::path& program, const std::vector<std::string>& arguments, const ControlPipe* control)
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

    // the program's ends of the control pipe (all our descriptors close on exec)
    int commands[2] = { -1, -1 };
    int answers[2] = { -1, -1 };
    const auto close_all = [&] {
        for (int fd : { commands[0], commands[1], answers[0], answers[1] })
            if (fd >= 0)
                close(fd);
    };
    if (control) {
        // a program that closed its end must give EPIPE on write, not end this program
        static std::once_flag once;
        std::call_once(once, [] { signal(SIGPIPE, SIG_IGN); });
    }
    if (control && (pipe2(commands, O_CLOEXEC) != 0 || pipe2(answers, O_CLOEXEC) != 0)) {
        const int code = errno;
        close_all();
        errno = code;
        fail();
    }
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        const int code = errno;
        close_all();
        errno = code;
        fail();
    }
    const pid_t pid = fork();
    if (pid < 0) {
        const int code = errno;
        close(report[0]);
        close(report[1]);
        close_all();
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
        if (control) {
            // moved above 4 first, so that placing one end cannot close the other
            const int in = fcntl(commands[0], F_DUPFD, 10);
            const int out = fcntl(answers[1], F_DUPFD, 10);
            if (in < 0 || out < 0 || dup2(in, 3) != 3 || dup2(out, 4) != 4)
                _exit(127);
            close(in); // only 3 and 4 stay open in the program
            close(out);
        }
        execv(argv[0], argv.data());
        const int code = errno;
        [[maybe_unused]] const auto written = ::write(report[1], &code, sizeof code);
        _exit(127);
    }
    close(report[1]);
    if (control) {
        close(commands[0]);
        close(answers[1]);
        m_impl->commands = commands[1];
        m_impl->answers = answers[0];
    }
    int code = 0;
    ssize_t got;
    do
        got = ::read(report[0], &code, sizeof code);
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
    for (int fd : { m_impl->commands, m_impl->answers })
        if (fd >= 0)
            close(fd);
}

std::int64_t ProcessTree::pid() const
{
    return m_impl->pid;
}

bool ProcessTree::running()
{
    if (m_impl->pid <= 0)
        return false;
    if (!reap(*m_impl, false))
        return true;
    // a program that handed over to one it started (and ended) leaves its group behind
    return kill(-m_impl->pid, 0) == 0 && group_has_live_member(m_impl->pid);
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
    // the rest of the group (children of the program, reaped by others) dies in a moment: the
    // tree has ended once none of it runs any more
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (group_has_live_member(m_impl->pid) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    m_impl->pid = -1;
}

std::size_t ProcessTree::read(char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::read(m_impl->answers, buffer, size);
        if (got >= 0)
            return std::size_t(got);
        if (errno != EINTR)
            fail();
    }
}

void ProcessTree::write(const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t done = ::write(m_impl->commands, data, size);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            fail();
        }
        data += done;
        size -= std::size_t(done);
    }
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
