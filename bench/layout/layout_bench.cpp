// Run: QT_QPA_PLATFORM=offscreen layout_bench [--benchmark_filter=...]
// Aim: a main-scope 9:16 page under 25 ms, the five "Detailserie" pages under 100 ms.
#include "layout/page_presets.h"
#include "layout/template_model.h"
#include "layout/template_renderer.h"
#include "record_builder.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace tarvo;

const QString TALL = QStringLiteral("9:16 · 1080 × 1920");

// The blank line splits the text into two paragraphs.
const QString REPORT = QStringLiteral(
    "Mit einem knappen Heimsieg hat die erste Mannschaft ihre Serie ausgebaut. Schon im Startpaar legten "
    "beide Spieler über 540 Holz vor.\n\nIm Mittelpaar wurde es eng, doch das Schlusspaar machte mit starken "
    "Abräumern alles klar.");

// The record is built ahead of the loop, so only the call to render_pages is timed.
void main_page(benchmark::State& state)
{
    const reports::MatchRecord record = test::sample_match(6);
    for (auto _ : state)
        benchmark::DoNotOptimize(layout::render_pages(record, Json(), QStringLiteral("Ausführlich"), TALL));
}
BENCHMARK(main_page)->Unit(benchmark::kMillisecond);

// The editor's redraw: the lenient render of a template it already holds.
void editor_redraw(benchmark::State& state)
{
    const reports::MatchRecord record = test::sample_match(6);
    // Built once outside the loop, which leaves the cost of making the template out of the redraw
    // time.
    const Json t = layout::default_template(6);
    for (auto _ : state)
        benchmark::DoNotOptimize(layout::render_template(record, Json(), t, true));
}
BENCHMARK(editor_redraw)->Unit(benchmark::kMillisecond);

// The heavier case: the record carries the report text and the settings ask for the report page,
// on top of the series itself.
void detailserie_with_report(benchmark::State& state)
{
    const reports::MatchRecord record = test::sample_match(6, REPORT);
    // The nested braces make a JSON object with one key, not an array.
    const Json settings = { { "include_report_page", true } };
    for (auto _ : state)
        benchmark::DoNotOptimize(layout::render_pages(record, settings, QStringLiteral("Detailserie"), TALL));
}
BENCHMARK(detailserie_with_report)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application object comes before the benchmarks and outlives them, because Qt needs it
    // for drawing text. It also takes Qt's own options out of argv before the benchmark library
    // reads the rest.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
