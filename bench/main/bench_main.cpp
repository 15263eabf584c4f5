// Main window timings (aims: shown window < 0.5 s, six-starter load into the form < 0.1 s).
//   QT_QPA_PLATFORM=offscreen build/bench/main/bench_main
// Under Xvfb (scripts/xvfb bench_main) the window is drawn by a real X server.
#include "main/app.h"
#include "main/start_settings.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QProcess>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString SIX_STARTERS = QStringLiteral(TARVO_REPORTS_DATA "/Sportwinner_6erMannschaft.pdf");

// Construction of the window up to its first exposed frame, in a running application.
void BM_WindowShown(benchmark::State& state)
{
    tarvo::ui::QtDialogs dialogs;
    QTemporaryDir data;
    for (auto _ : state) {
        tarvo::app::App window(dialogs, tarvo::app::default_settings(), data.path());
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            state.SkipWithError("window not exposed");
        QApplication::processEvents();
    }
}
BENCHMARK(BM_WindowShown)->Unit(benchmark::kMillisecond);

// The whole program process: start, window built and settled, receipt written, exit.
void BM_ProgramHealthCheck(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString receipt = dir.filePath(QStringLiteral("health.json"));
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral(TARVO_PROGRAM), { QStringLiteral("--update-health-check"), receipt });
        if (!process.waitForFinished(30000) || process.exitCode() != 0)
            state.SkipWithError("health check failed");
    }
}
BENCHMARK(BM_ProgramHealthCheck)->Unit(benchmark::kMillisecond);

// "PDF auswählen …" without the dialog: read, rebuild the form, check.
void BM_LoadSixStarters(benchmark::State& state)
{
    tarvo::ui::QtDialogs dialogs;
    QTemporaryDir data;
    tarvo::app::App window(dialogs, tarvo::app::default_settings(), data.path());
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    for (auto _ : state) {
        if (!window.load_file(SIX_STARTERS))
            state.SkipWithError("sample not loaded");
        QApplication::processEvents();
    }
}
BENCHMARK(BM_LoadSixStarters)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
