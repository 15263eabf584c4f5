// Whole processes from their start, each beside its reference from the same run (needs poppler-utils,
// and an X display for the windows: scripts/xvfb build/bench/main/startup_bench; on a desktop's session
// bus as a user has one: dbus-run-session -- scripts/xvfb build/bench/main/startup_bench. Without a bus
// the first label of either window starts dbus-launch for Qt's accessibility, which the program pays
// before its window is mapped and the bare window after):
// `spielbericht-cli parse` of the six-starter report beside `pdftotext -raw` (aim: 1.5 times), and the
// program's window until it is on screen beside a bare Qt window (aim: 1.25 times). A window counts as
// on screen when xdotool finds it visible by its title.
#include "support/ratios.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <string>

namespace {

const QString SIX_STARTERS = QStringLiteral(TARVO_REPORTS_DATA "/Sportwinner_6erMannschaft.pdf");

void run_to_end(benchmark::State& state, const QString& program, const QStringList& arguments)
{
    for (auto _ : state) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(program, arguments);
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            state.SkipWithError("the process failed");
            return;
        }
    }
}

void cli_parse(benchmark::State& state)
{
    run_to_end(state, QStringLiteral(TARVO_CLI), { QStringLiteral("parse"), SIX_STARTERS });
}
BENCHMARK(cli_parse)->Unit(benchmark::kMillisecond);

void pdftotext_raw(benchmark::State& state)
{
    run_to_end(state, QStringLiteral("pdftotext"), { QStringLiteral("-raw"), SIX_STARTERS, QStringLiteral("-") });
}
BENCHMARK(pdftotext_raw)->Unit(benchmark::kMillisecond);

// Starts a window program with a fresh data folder and waits until a visible window has the title.
void window_shown(benchmark::State& state, const QString& program, const QString& title)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no X display (run under scripts/xvfb)");
        return;
    }
    for (auto _ : state) {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program, {});
        bool shown = false;
        // a program that ends before its window shows ends the wait: its state follows only when asked
        while (!shown && !process.waitForFinished(0) && process.state() != QProcess::NotRunning) {
            QProcess search;
            search.start(QStringLiteral("xdotool"),
                { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title });
            search.waitForFinished(5000);
            shown = search.exitCode() == 0 && !search.readAllStandardOutput().trimmed().isEmpty();
        }
        state.PauseTiming();
        process.kill();
        process.waitForFinished(5000);
        state.ResumeTiming();
        if (!shown) {
            // why it ended: its code and the end of what it printed
            const bool crashed = process.exitStatus() == QProcess::CrashExit;
            const std::string why = "no window shown ("
                + (crashed ? std::string("crashed") : "exit code " + std::to_string(process.exitCode()))
                + "): " + process.readAllStandardError().right(400).toStdString();
            state.SkipWithError(why.c_str());
            return;
        }
    }
}

void program_window(benchmark::State& state)
{
    window_shown(state, QStringLiteral(TARVO_PROGRAM), QStringLiteral("^TARVO · Spielberichtsübergabe"));
}
BENCHMARK(program_window)->Unit(benchmark::kMillisecond);

void bare_qt_window(benchmark::State& state)
{
    window_shown(state, QStringLiteral(TARVO_BARE_WINDOW), QStringLiteral("^bare Qt window$"));
}
BENCHMARK(bare_qt_window)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    return tarvo::bench::run_with_ratios(
        argc, argv, { { "cli_parse", "pdftotext_raw", 1.5 }, { "program_window", "bare_qt_window", 1.25 } });
}
