// The resident memory the window holds, measured once in a fresh process (this program run with
// --memory) with two plug-in instances: what the first instance's editor adds, what a second
// instance's editor adds on top, and what the process still holds 10 s after both editors have
// closed (the instances stay, as in a host's project), with the message loop running meanwhile
// so that timed releases, such as the image cache's, can happen. Each editor is measured after
// its first picture and a second of every Fun case, so that whatever the animation builds is
// counted.

#include "bench/WindowBenchmark.h"
#include "tests/support/HostedEditor.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>
#include <unistd.h>

namespace windowbench
{

namespace
{
MemoryFigures measured;

double residentMegabytes()
{
    long pages = 0, resident = 0;
    if (auto* statm = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (statm);
    }
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

std::unique_ptr<stagetest::HostedEditor> openAndAnimate (KorvaneProcessor& processor)
{
    auto window = std::make_unique<stagetest::HostedEditor> (processor, stagetest::WindowSettings {}, 900, 675, 5);
    auto t = 1000.0 / 12.0 + 1.0;
    for (const auto& [saturation, mix] : { std::pair { 3.0, 100.0 }, { 5.5, 100.0 }, { 9.0, 100.0 }, { 9.0, 50.0 } })
    {
        stagetest::setFromHost (processor, "drive", panicplatformcontrols::driveForDisplayedSaturation (saturation));
        stagetest::setFromHost (processor, "mix", mix);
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
        double first = 0.0, second = 0.0, held = 0.0;
        if (! (figures >> first >> second >> held))
        {
            state.SkipWithError ("the fresh process failed");
            break;
        }
        state.counters["first MB"] = first;
        state.counters["second MB"] = second;
        state.counters["held MB"] = held;
        measured = { true, first, second, held };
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

    const auto before = residentMegabytes();
    auto first = openAndAnimate (firstInstance);
    const auto withFirst = residentMegabytes();
    auto second = openAndAnimate (secondInstance);
    const auto withBoth = residentMegabytes();

    second.reset();
    first.reset();
    juce::Timer::callAfterDelay (10000, [] { juce::MessageManager::getInstance()->stopDispatchLoop(); });
    juce::MessageManager::getInstance()->runDispatchLoop();
    const auto after = residentMegabytes();

    std::printf ("%.1f %.1f %.1f\n", withFirst - before, withBoth - withFirst, after - before);
    return 0;
}

void registerMemoryBenchmark()
{
    benchmark::RegisterBenchmark ("memory", memory)->Iterations (1)->Repetitions (1)->Unit (benchmark::kMillisecond);
}

} // namespace windowbench
