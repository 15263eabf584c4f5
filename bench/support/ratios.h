// Prints, after the benchmarks ran, each measure beside its reference from the same run:
//   run_with_ratios(argc, argv, { { "open_the_editor", "", 150.0 }, { "lanczos", "pillow_rgba" } });
// A reference of "" is a fixed aim in milliseconds. Counters (like "KB") are compared by name.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace tarvo::bench {

struct Ratio {
    std::string measure; // benchmark name
    std::string reference; // benchmark name, or empty for a fixed aim
    double aim = 0; // milliseconds when reference is empty, else the largest ratio aimed at
    std::string counter = {}; // compare this counter instead of the time
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            const std::string name
                = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            // milliseconds per iteration
            m_ms[name] = run.GetAdjustedRealTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond)
                / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto& [key, counter] : run.counters)
                m_counters[name + ":" + key] = counter.value;
        }
    }

    void print(const std::vector<Ratio>& ratios) const
    {
        std::printf("\n%-34s %12s %-28s %12s %7s %6s\n", "measure", "value", "reference", "value", "ratio", "aim");
        for (const Ratio& r : ratios) {
            const bool by_counter = !r.counter.empty();
            const auto value = [&](const std::string& name) {
                const auto& table = by_counter ? m_counters : m_ms;
                const auto it = table.find(by_counter ? name + ":" + r.counter : name);
                return it == table.end() ? -1.0 : it->second;
            };
            const double mine = value(r.measure);
            const std::string unit = by_counter ? r.counter : "ms";
            if (mine < 0)
                continue; // filtered out or skipped
            if (r.reference.empty()) {
                std::printf("%-34s %9.1f %-2s %-28s %12s %7.2f %6s\n", r.measure.c_str(), mine, "ms", "aim", "",
                    mine / r.aim, (std::to_string(int(r.aim)) + "ms").c_str());
                continue;
            }
            const double ref = value(r.reference);
            if (ref <= 0)
                continue;
            const std::string aim = r.aim > 0 ? std::to_string(r.aim).substr(0, 4) + "x" : std::string();
            std::printf("%-34s %9.1f %-2s %-28s %9.1f %-2s %7.2f %6s\n",
                (r.measure + (by_counter ? " " + unit : "")).c_str(), mine, by_counter ? "" : "ms", r.reference.c_str(),
                ref, by_counter ? "" : "ms", mine / ref, aim.c_str());
        }
    }

private:
    std::map<std::string, double> m_ms;
    std::map<std::string, double> m_counters;
};

// Runs the registered benchmarks (the command line's filters apply) and prints the ratios.
inline int run_with_ratios(int argc, char** argv, const std::vector<Ratio>& ratios)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print(ratios);
    benchmark::Shutdown();
    return 0;
}

} // namespace tarvo::bench
