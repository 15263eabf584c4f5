// bench_reports --benchmark_repetitions=20 --benchmark_report_aggregates_only=true
// prints the median of `parse` on the six-starter samples of both producers.
#include "reports/parser.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

void parse_report(benchmark::State& state, const char* file)
{
    const QString path = QStringLiteral(TARVO_REPORTS_DATA "/") + QString::fromUtf8(file);
    for (auto _ : state)
        benchmark::DoNotOptimize(tarvo::reports::parse(path));
}

BENCHMARK_CAPTURE(parse_report, qt_six_starters, "Sportwinner_6erMannschaft.pdf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parse_report, plain_six_starters, "plain/Sportwinner_6erMannschaft.pdf")
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
