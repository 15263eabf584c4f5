// Main window timings (aims: shown window < 0.5 s, six-starter load into the form < 0.1 s), and the
// history window with 10,000 entries to its first frame beside reading the file and beside the JSON
// library's plain parse of its text (aim: 50 ms).
//   QT_QPA_PLATFORM=offscreen build/bench/main/bench_main
// Under Xvfb (scripts/xvfb bench_main) the window is drawn by a real X server.
#include "main/app.h"
#include "main/history_window.h"
#include "main/start_settings.h"
#include "store/store.h"
#include "support/ratios.h"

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
        tarvo::app::App window(dialogs, tarvo::store::Settings(), data.path());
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
    tarvo::app::App window(dialogs, tarvo::store::Settings(), data.path());
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    for (auto _ : state) {
        if (!window.load_file(SIX_STARTERS))
            state.SkipWithError("sample not loaded");
        QApplication::processEvents();
    }
}
BENCHMARK(BM_LoadSixStarters)->Unit(benchmark::kMillisecond);

// A history of 10,000 handoffs, each with a confirmed picture.
void write_history(const QString& folder)
{
    tarvo::Json history = tarvo::Json::array();
    for (int i = 0; i < 10000; ++i) {
        const std::string n = std::to_string(i);
        history.push_back({ { "time", "2026-03-" + std::to_string(1 + i % 28) + " 19:" + std::to_string(10 + i % 50) },
            { "status", "bestätigt" }, { "game", "Spiel " + n + " · SKC Heim – KSV Gast" },
            { "detail", "Automatisch übertragen, Bild hochgeladen." },
            { "image_url", "https://example.org/bilder/" + n + ".png" } });
    }
    tarvo::store::save_json(QStringLiteral("history.json"), history, folder);
}

// "Übertragungsverlauf" with 10,000 entries, from the click to its first exposed frame.
void BM_HistoryWindow(benchmark::State& state)
{
    tarvo::ui::QtDialogs dialogs;
    QTemporaryDir data;
    write_history(data.path());
    tarvo::app::App window(dialogs, tarvo::store::Settings(), data.path());
    for (auto _ : state) {
        tarvo::app::HistoryWindow* history = window.open_history();
        if (!history || !QTest::qWaitForWindowExposed(history))
            state.SkipWithError("history window not shown");
        QApplication::processEvents();
        state.PauseTiming();
        delete history;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HistoryWindow)->Unit(benchmark::kMillisecond);

// The reference: reading the same history file.
void BM_ReadHistoryFile(benchmark::State& state)
{
    QTemporaryDir data;
    write_history(data.path());
    for (auto _ : state)
        benchmark::DoNotOptimize(
            tarvo::store::read_json(QStringLiteral("history.json"), tarvo::Json::array(), data.path()));
}
BENCHMARK(BM_ReadHistoryFile)->Unit(benchmark::kMillisecond);

// The floor of any JSON reading: the JSON library's plain parse of the same text, already in memory.
void BM_ParseHistoryText(benchmark::State& state)
{
    QTemporaryDir data;
    write_history(data.path());
    const QByteArray text
        = tarvo::store::read_bytes(QStringLiteral("history.json"), data.path()).value_or(QByteArray());
    for (auto _ : state)
        benchmark::DoNotOptimize(tarvo::Json::parse(text.constData(), text.constData() + text.size()));
}
BENCHMARK(BM_ParseHistoryText)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    return tarvo::bench::run_with_ratios(argc, argv,
        { { "BM_HistoryWindow", "", 50.0 }, { "BM_HistoryWindow", "BM_ReadHistoryFile" },
            { "BM_HistoryWindow", "BM_ParseHistoryText" } });
}
