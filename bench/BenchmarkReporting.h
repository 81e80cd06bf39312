#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <unistd.h>

namespace benchsupport
{
// Seconds of audio processed per second of CPU, as a rate counter named "realtime".
inline void setRealtimeCounter (benchmark::State& state, int blockSize, double sampleRate)
{
    state.counters["realtime"] = benchmark::Counter ((double) state.iterations() * blockSize / sampleRate,
                                                     benchmark::Counter::kIsRate);
}

// Collects the realtime counter of every benchmark while the console reporter prints as usual,
// so that the programs can print their own summary lines without parsing their output. With
// --benchmark_repetitions the summary uses the median over the repetitions (also when only the
// aggregates are reported); a single run contributes its own value.
class CollectingReporter : public benchmark::ConsoleReporter
{
public:
    // Colours only on a terminal, so that logs stay readable.
    CollectingReporter() : ConsoleReporter (isatty (fileno (stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        for (const auto& run : runs)
        {
            const auto counter = run.counters.find ("realtime");

            if (run.error_occurred || counter == run.counters.end())
                continue;

            // Keyed by the benchmark's own name, without the aggregate's suffix.
            const auto name = run.run_name.str();

            if (run.run_type == Run::RT_Aggregate)
            {
                if (run.aggregate_name == "median")
                {
                    realtime[name] = counter->second.value;
                    fromMedian.insert (name);
                }
            }
            else if (fromMedian.count (name) == 0)
            {
                realtime[name] = counter->second.value;
            }
        }
    }

    std::map<std::string, double> realtime;

private:
    std::set<std::string> fromMedian;
};
} // namespace benchsupport
