// Run: QT_QPA_PLATFORM=offscreen graphics_bench [--benchmark_filter=...]
#include "canvas/club_themes.h"
#include "canvas/png_encoding.h"
#include "graphics/social.h"
#include "record_builder.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

using namespace tarvo;

const QString REPORT = QStringLiteral(
    "Mit einem knappen Heimsieg hat die erste Mannschaft ihre Serie ausgebaut. Schon im Startpaar legten "
    "beide Spieler über 540 Holz vor.\n\nIm Mittelpaar wurde es eng, doch das Schlusspaar machte mit starken "
    "Abräumern alles klar.");

void main_page(benchmark::State& state)
{
    const reports::MatchRecord record = test::sample_match(6);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            graphics::render(record, Json(), QStringLiteral("Ausführlich"), canvas::FORMATS[1].name));
}
BENCHMARK(main_page)->Unit(benchmark::kMillisecond);

void detailserie_with_report(benchmark::State& state)
{
    const reports::MatchRecord record = test::sample_match(6, REPORT);
    const Json settings = { { "include_report_page", true } };
    for (auto _ : state)
        benchmark::DoNotOptimize(
            graphics::render(record, settings, QStringLiteral("Detailserie"), canvas::FORMATS[1].name));
}
BENCHMARK(detailserie_with_report)->Unit(benchmark::kMillisecond);

void png_encode(benchmark::State& state)
{
    const QImage page
        = graphics::render(test::sample_match(6), Json(), QStringLiteral("Ausführlich"), canvas::FORMATS[1].name)
              .first();
    const bool optimised = state.range(0) != 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray png = canvas::png_bytes(page, optimised);
        bytes = png.size();
        benchmark::DoNotOptimize(png);
    }
    state.counters["KB"] = double(bytes) / 1024;
}
BENCHMARK(png_encode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
