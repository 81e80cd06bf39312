// calderine_window_bench: see WindowBenchmark.h. Run by bench/run, or on its own (under
// xvfb-run when there is no display):
//   calderine_window_bench [Google Benchmark options]
// Its child processes are this program with --open-once Fun|Serious (one cold open, prints
// milliseconds) or --memory (prints the resident memory figures).

#include "bench/BenchmarkReporting.h"
#include "bench/WindowBenchmark.h"
#include "harness/TemporaryConfigFolder.h"
#include "harness/XWindowManagerAtoms.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstring>

namespace windowbench
{

std::string programPath()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName().toStdString();
}

std::string runFreshProcess (const std::string& arguments)
{
    juce::ChildProcess child;
    if (! child.start ("\"" + programPath() + "\" " + arguments, juce::ChildProcess::wantStdOut))
        return {};
    auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);
    return child.getExitCode() == 0 ? output.toStdString() : std::string();
}

} // namespace windowbench

namespace
{
// The value each case is summarised by: the animation by the CPU time of a second of it, the
// open and the resize by their wall time; the memory case prints its own lines.
void printSummary (const benchsupport::CollectingReporter& reporter)
{
    if (reporter.timedInOrder.empty() && ! windowbench::memoryFigures().measured)
        return;

    std::printf ("\n== window summary (medians over the repetitions) ==\n");
    for (const auto& name : reporter.timedInOrder)
    {
        if (name.rfind ("animate/", 0) == 0)
            std::printf ("summary %-34s %9.1f ms CPU per second of animation\n", name.c_str(), reporter.cpuTime.at (name));
        else if (name.rfind ("open/", 0) == 0 || name.rfind ("resize/", 0) == 0)
            std::printf ("summary %-34s %9.1f ms\n", name.c_str(), reporter.realTime.at (name));
    }

    if (const auto& memory = windowbench::memoryFigures(); memory.measured)
    {
        const auto line = [] (const char* name, double resident, double heap)
        { std::printf ("summary %-34s %9.1f MB resident (heap in use %+.1f MB)\n", name, resident, heap); };
        line ("memory/first-editor", memory.firstEditor, memory.firstEditorHeap);
        line ("memory/second-editor", memory.secondEditor, memory.secondEditorHeap);
        line ("memory/held-10s-after-close", memory.heldAfterClose, memory.heldAfterCloseHeap);
    }
}
} // namespace

int main (int argc, char** argv)
{
    // The stored default appearance is read from the preferences; a temporary folder keeps the
    // user's own out of it, for this process and its children.
    testsupport::TemporaryConfigFolder configFolder;

    if (argc == 3 && std::strcmp (argv[1], "--open-once") == 0)
        return windowbench::openOnceInFreshProcess (argv[2]);
    if (argc == 2 && std::strcmp (argv[1], "--memory") == 0)
        return windowbench::measureMemoryInFreshProcess();

    calderinex11::ensureWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI framework;

    windowbench::registerAnimationBenchmarks();
    windowbench::registerOpenBenchmarks();
    windowbench::registerMemoryBenchmark();

    benchsupport::CollectingReporter reporter;
    if (! benchsupport::runRegisteredBenchmarks (argc, argv, &reporter))
        return 1;

    printSummary (reporter);
    return 0;
}
