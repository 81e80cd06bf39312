// The resident memory the window holds, measured once in a fresh process (this program run with
// --memory) with two plug-in instances: what the first instance's editor adds, what a second
// instance's editor adds on top, and what the process still holds 10 s after both editors have
// closed (the instances stay, as in a host's project), with the message loop running meanwhile
// so that timed releases, such as the image cache's, can happen. Each editor is measured after
// its first picture and a second of every Fun case, so that whatever the animation builds is
// counted. Beside the resident set, the heap in use: the allocator keeps freed pages resident
// and hands them out again, so a second editor can grow the heap without growing the resident set.

#include "bench/WindowBenchmark.h"
#include "harness/HostedEditor.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>
#include <sstream>
#include <unistd.h>

namespace windowbench
{

namespace
{
MemoryFigures measured;

struct Footprint
{
    double resident = 0.0;
    double heap = 0.0;

    Footprint operator- (const Footprint& other) const { return { resident - other.resident, heap - other.heap }; }
};

constexpr double megabyte = 1024.0 * 1024.0;

Footprint footprint()
{
    Footprint now;
    long pages = 0, resident = 0;
    if (auto* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%ld %ld", &pages, &resident) == 2)
            now.resident = (double) resident * (double) sysconf (_SC_PAGESIZE) / megabyte;
        std::fclose (statm);
    }
    const auto heap = mallinfo2();
    now.heap = (double) (heap.uordblks + heap.hblkhd) / megabyte;
    return now;
}

std::unique_ptr<stagetest::HostedEditor> openAndAnimate (KorvaneProcessor& processor)
{
    auto window = std::make_unique<stagetest::HostedEditor> (processor, stagetest::WindowSettings {}, 900, 675, 5);
    auto t = 1000.0 / 12.0 + 1.0;
    for (const auto& c : stagetest::funCases())
    {
        stagetest::setFromHost (processor, "drive", panicplatformcontrols::driveForDisplayedSaturation (c.settings.saturation));
        stagetest::setFromHost (processor, "mix", c.settings.mix);
        for (int k = 0; k < 12; ++k, t += 1000.0 / 12.0)
            window->step (t);
    }
    return window;
}

void memory (benchmark::State& state)
{
    for (auto _ : state)
    {
        std::istringstream figures (runFreshProcess ("--memory"));
        MemoryFigures m;
        if (! (figures >> m.firstEditor >> m.secondEditor >> m.heldAfterClose >> m.firstEditorHeap
                       >> m.secondEditorHeap >> m.heldAfterCloseHeap))
        {
            state.SkipWithError ("the fresh process failed");
            break;
        }
        m.measured = true;
        state.counters["first MB"] = m.firstEditor;
        state.counters["second MB"] = m.secondEditor;
        state.counters["held MB"] = m.heldAfterClose;
        measured = m;
    }
}
} // namespace

const MemoryFigures& memoryFigures()
{
    return measured;
}

int measureMemoryInFreshProcess()
{
    juce::ScopedJuceInitialiser_GUI framework;
    KorvaneProcessor firstInstance, secondInstance;

    const auto before = footprint();
    auto first = openAndAnimate (firstInstance);
    const auto withFirst = footprint();
    auto second = openAndAnimate (secondInstance);
    const auto withBoth = footprint();

    second.reset();
    first.reset();
    juce::Timer::callAfterDelay (10000, [] { juce::MessageManager::getInstance()->stopDispatchLoop(); });
    juce::MessageManager::getInstance()->runDispatchLoop();
    const auto after = footprint();

    const auto firstAdds = withFirst - before, secondAdds = withBoth - withFirst, held = after - before;
    std::printf ("%.2f %.2f %.2f %.2f %.2f %.2f\n", firstAdds.resident, secondAdds.resident, held.resident, firstAdds.heap,
                 secondAdds.heap, held.heap);
    return 0;
}

void registerMemoryBenchmark()
{
    benchmark::RegisterBenchmark ("memory", memory)->Iterations (1)->Repetitions (1)->Unit (benchmark::kMillisecond);
}

} // namespace windowbench
