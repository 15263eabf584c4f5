// Run: bench_editorial (from the build folder: bench/editorial/bench_editorial).
#include "editorial/editorial.h"
#include "reports/parser.h"

#include <benchmark/benchmark.h>

namespace {

// The function-local static parses the PDF on the first call and returns the same record
// afterwards. Callers fetch it before their timed loop, so the parse never counts towards a
// measurement, whichever benchmark runs first.
const tarvo::reports::MatchRecord& six_duels()
{
    static const tarvo::reports::MatchRecord record
        = tarvo::reports::parse(QStringLiteral(TARVO_REPORTS_DATA "/Sportwinner_6erMannschaft.pdf"));
    return record;
}

// Shared body of the two level benchmarks, which differ only in the level name. The options are
// built inside the loop, so their small cost is part of each measured iteration.
void generate_level(benchmark::State& state, const QString& level)
{
    const tarvo::reports::MatchRecord& record = six_duels();
    for (auto _ : state) {
        QString text = tarvo::editorial::generate(
            record, level, { .lanes = 4, .personal_bests = { { 1, tarvo::editorial::Side::home } } });
        benchmark::DoNotOptimize(text);
    }
}

void BM_generate_riesig(benchmark::State& state)
{
    generate_level(state, QStringLiteral("Riesig"));
}
void BM_generate_normal(benchmark::State& state)
{
    generate_level(state, QStringLiteral("Normal"));
}
void BM_check_details(benchmark::State& state)
{
    const tarvo::reports::MatchRecord& record = six_duels();
    for (auto _ : state)
        tarvo::editorial::check_details(record);
}

} // namespace

BENCHMARK(BM_generate_riesig)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_generate_normal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_check_details)->Unit(benchmark::kMicrosecond);

// Supplies main; no Qt application object is created for these benchmarks.
BENCHMARK_MAIN();
