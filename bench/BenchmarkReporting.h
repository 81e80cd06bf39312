#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace benchsupport
{
// Seconds of audio processed per second of CPU, as a rate counter named "realtime".
inline void setRealtimeCounter (benchmark::State& state, int blockSize, double sampleRate)
{
    state.counters["realtime"] = benchmark::Counter ((double) state.iterations() * blockSize / sampleRate,
                                                     benchmark::Counter::kIsRate);
}

// Collects the realtime counter and the times of every benchmark while the console reporter
// prints as usual, so that the programs can print their own summary lines without parsing their
// output. With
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
            collectTimes (run);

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

    /** Per benchmark, by the name it was registered with (without the options' suffixes), its
        CPU and real time per iteration in the benchmark's time unit (the median over
        repetitions, as above). */
    std::map<std::string, double> cpuTime, realTime;
    /** Their names in the order they ran. */
    std::vector<std::string> timedInOrder;

private:
    void collectTimes (const Run& run)
    {
        if (run.error_occurred)
            return;

        const auto name = run.run_name.function_name;
        if (run.run_type == Run::RT_Aggregate)
        {
            if (run.aggregate_name != "median")
                return;
            timesFromMedian.insert (name);
        }
        else if (timesFromMedian.count (name) != 0)
        {
            return;
        }

        if (cpuTime.count (name) == 0)
            timedInOrder.push_back (name);
        cpuTime[name] = run.GetAdjustedCPUTime();
        realTime[name] = run.GetAdjustedRealTime();
    }

    std::set<std::string> fromMedian, timesFromMedian;
};

// Runs the benchmarks registered so far with the command line's options, reporting through
// `reporter`, or the console's own when none is given. False when an option was not understood
// (it has been reported).
inline bool runRegisteredBenchmarks (int& argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr)
{
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return false;
    if (reporter != nullptr)
        benchmark::RunSpecifiedBenchmarks (reporter);
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return true;
}
} // namespace benchsupport
