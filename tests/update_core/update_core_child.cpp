// Child process for the kill and lock tests: its own process, so a kill or a crash is real.
//   update_core_child lock DATA_FOLDER
//   update_core_child install STAGED TARGET BACKUP DATA KILL_AT_STEP ok|fail-start
#include "update_core/app_lock.h"
#include "update_core/install.h"

#include "core/errors.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#ifdef _WIN32
#include <windows.h>
#endif

#include <csignal>
#include <cstdio>

using namespace tarvo;

namespace {

[[noreturn]] void die_now()
{
    // no destructor, no clean-up: what a power cut or a task-manager kill leaves behind
#ifdef _WIN32
    TerminateProcess(GetCurrentProcess(), 9);
    std::abort();
#else
    std::raise(SIGKILL);
    std::abort();
#endif
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QStringLiteral("lock")) {
        try {
            update::AppLock lock(args[2]);
            std::puts("locked");
            std::fflush(stdout);
            for (;;)
                QThread::sleep(1);
        } catch (const Error& error) {
            std::printf("refused: %s\n", error.what());
            return 2;
        }
    }
    if (args.size() == 8 && args[1] == QStringLiteral("install")) {
        const int kill_at = args[6].toInt();
        const bool fail_start = args[7] == QStringLiteral("fail-start");
        int count = 0;
        update::InstallHooks hooks;
        hooks.before_step = [&](const QString& step) {
            if (++count == kill_at) {
                std::printf("killed at %s\n", step.toUtf8().constData());
                std::fflush(stdout);
                die_now();
            }
        };
        try {
            update::install_files(
                args[2], args[3], args[4], args[5],
                [&] {
                    if (fail_start)
                        throw OperationError(QStringLiteral("Starttest fehlgeschlagen"));
                },
                {}, hooks);
            std::puts("done");
            return 0;
        } catch (const Error& error) {
            std::printf("failed: %s\n", error.what());
            return 3;
        }
    }
    std::fputs("usage: update_core_child lock DATA | install STAGED TARGET BACKUP DATA STEP ok|fail-start\n", stderr);
    return 64;
}
