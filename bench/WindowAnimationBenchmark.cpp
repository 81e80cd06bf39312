// A second of the window's animation as a host pays for it, per Fun case and window size: the
// stage's clock runs on its own schedule (the times its timer would fire at, about 12 a second)
// with injected scene times, and after each update the host window paints exactly what the
// component tree asked to have repainted (the stage's areas and the overlay's smoke cover),
// gathered as the Linux peer gathers them. The time is the process's CPU time, so that work
// handed to other threads counts too.

#include "bench/WindowBenchmark.h"
#include "harness/HostedEditor.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>

namespace windowbench
{

namespace
{

void animateOneSecond (benchmark::State& state, stagetest::WindowSettings settings, int width, int height)
{
    KorvaneProcessor processor;
    stagetest::HostedEditor window (processor, settings, width, height, 5);
    auto& stage = *window.stage;
    auto& peer = window.window->peer();

    auto t = 1000.0 / 12.0 + 1.0;
    juce::int64 updates = 0;
    const auto pixelsBefore = peer.paintedPixels;

    for (auto _ : state)
    {
        const auto end = t + 1000.0;
        while (t < end)
        {
            window.step (t);
            ++updates;
            t += stage.nextAnimationIntervalMilliseconds (t);
        }
    }

    const auto seconds = (double) state.iterations();
    state.counters["updates/s"] = (double) updates / seconds;
    // Share of the window painted per second of animation.
    state.counters["painted/s"] = (double) (peer.paintedPixels - pixelsBefore) / ((double) width * height * seconds);
}
} // namespace

void registerAnimationBenchmarks()
{
    for (const auto size : { std::array<int, 2> { 900, 675 }, std::array<int, 2> { 1448, 1086 } })
        for (const auto& c : stagetest::funCases())
        {
            const auto name = "animate/" + std::to_string (size[0]) + "x" + std::to_string (size[1]) + "/" + c.name;
            benchmark::RegisterBenchmark (name.c_str(), animateOneSecond, c.settings, size[0], size[1])
                ->Unit (benchmark::kMillisecond)
                ->MeasureProcessCPUTime()
                ->MinTime (3.0);
        }
}

} // namespace windowbench
