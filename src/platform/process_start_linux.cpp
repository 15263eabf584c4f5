#include "platform/process_start.h"

#include "platform/system_error.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#ifndef SYS_pidfd_open
#define SYS_pidfd_open 434
#endif
#ifndef SYS_pidfd_send_signal
#define SYS_pidfd_send_signal 424
#endif

extern char** environ;

namespace tarvo::platform {

namespace {

[[noreturn]] void fail(int err)
{
    throw system_error(err);
}

// This process's environment with the extra variables set, as "NAME=value" texts.
std::vector<std::string> environment_for(const ProcessStart& start)
{
    std::map<std::string, std::string> extra(start.extra_environment.begin(), start.extra_environment.end());
    std::vector<std::string> lines;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string line = *entry;
        const std::string name = line.substr(0, line.find('='));
        if (!extra.contains(name))
            lines.push_back(line);
    }
    for (const auto& [name, value] : start.extra_environment)
        lines.push_back(name + "=" + value);
    return lines;
}

std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> list;
    for (std::string& text : texts)
        list.push_back(text.data());
    list.push_back(nullptr);
    return list;
}

class SpawnSetup {
public:
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

pid_t spawn(const ProcessStart& start, bool own_session)
{
    std::vector<std::string> argv_texts { start.program.string() };
    argv_texts.insert(argv_texts.end(), start.arguments.begin(), start.arguments.end());
    std::vector<std::string> env_texts = environment_for(start);
    std::vector<char*> argv = pointers(argv_texts);
    std::vector<char*> envp = pointers(env_texts);

    SpawnSetup setup;
    if (!start.working_folder.empty())
        posix_spawn_file_actions_addchdir_np(&setup.actions, start.working_folder.c_str());
    // a started program runs on without the terminal or the process group of its starter
    if (own_session)
        posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    // glibc reports a failed exec (missing file, no execute right) as the result
    const int err
        = posix_spawn(&pid, start.program.c_str(), &setup.actions, &setup.attributes, argv.data(), envp.data());
    if (err != 0)
        fail(err);
    return pid;
}

int reap(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            fail(errno);
    }
    return status;
}

// Milliseconds left until the deadline on the monotonic clock, never below 0.
int remaining_ms(const timespec& deadline)
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long left = (deadline.tv_sec - now.tv_sec) * 1000LL + (deadline.tv_nsec - now.tv_nsec) / 1000000LL;
    return left < 0 ? 0 : left > 2147483647LL ? 2147483647 : int(left);
}

} // namespace

std::int64_t start_process(const ProcessStart& start)
{
    return spawn(start, true);
}

ProcessEnd run_process(const ProcessStart& start, std::chrono::milliseconds timeout)
{
    const pid_t pid = spawn(start, false);
    // the child is ours and not yet reaped, so its id cannot be reused before the pidfd exists
    const int fd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) {
        const int err = errno;
        ::kill(pid, SIGKILL);
        reap(pid);
        fail(err);
    }
    timespec deadline {};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += time_t(timeout.count() / 1000);
    deadline.tv_nsec += long(timeout.count() % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    int ready = 0;
    for (;;) {
        pollfd watch { fd, POLLIN, 0 };
        ready = ::poll(&watch, 1, remaining_ms(deadline));
        if (ready >= 0 || errno != EINTR)
            break;
    }
    const int poll_error = errno;
    ProcessEnd end;
    if (ready <= 0) {
        // time-out (or a failed watch): the program must not outlive the wait
        ::syscall(SYS_pidfd_send_signal, fd, SIGKILL, nullptr, 0);
        end.killed = true;
    }
    ::close(fd);
    const int status = reap(pid);
    if (ready < 0)
        fail(poll_error);
    if (!end.killed)
        end.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return end;
}

} // namespace tarvo::platform
