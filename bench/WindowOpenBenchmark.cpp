// Opening the window, from the host's createEditor to the first picture painted in its window,
// in both appearances: cold, in a fresh process (this program run again, each run one open), and
// warm, opened again in the same process after it was closed (no message loop in between, as
// when a user closes and reopens the window within a few seconds). And a resize step, as a host
// dragging the window's corner: one new size, then its first paint with whatever the new size
// rebuilds.

#include "bench/WindowBenchmark.h"
#include "harness/HostedEditor.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>

namespace windowbench
{

namespace
{
stagetest::WindowSettings defaultsIn (const std::string& appearance)
{
    stagetest::WindowSettings settings;
    settings.appearance = appearance == "Serious" ? 1 : 0;
    return settings;
}

struct OpenWindow
{
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<hostwindow::HostWindow> window;
};

/** Opens the processor's editor as a host does and paints its first picture; returns milliseconds. */
double openAndPaint (KorvaneProcessor& processor, OpenWindow& open)
{
    const auto start = std::chrono::steady_clock::now();
    open.editor.reset (processor.createEditorIfNeeded());
    open.window = std::make_unique<hostwindow::HostWindow> (*open.editor);
    open.window->paintPending();
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

void close (OpenWindow& open)
{
    open.window.reset();
    open.editor.reset();
}

void openCold (benchmark::State& state, std::string appearance)
{
    for (auto _ : state)
    {
        const auto output = runFreshProcess ("--open-once " + appearance);
        if (output.empty())
        {
            state.SkipWithError ("the fresh process failed");
            break;
        }
        state.SetIterationTime (std::stod (output) / 1000.0);
    }
}

void openWarm (benchmark::State& state, std::string appearance)
{
    KorvaneProcessor processor;
    stagetest::applySettings (processor, defaultsIn (appearance));
    OpenWindow open;
    openAndPaint (processor, open);
    close (open);

    for (auto _ : state)
    {
        state.SetIterationTime (openAndPaint (processor, open) / 1000.0);
        close (open);
    }
}

void resizeStep (benchmark::State& state, std::string appearance)
{
    KorvaneProcessor processor;
    stagetest::applySettings (processor, defaultsIn (appearance));
    OpenWindow open;
    openAndPaint (processor, open);

    // From the smallest size to the largest and back, 4:3 throughout.
    constexpr std::array<int, 9> widths { 728, 820, 912, 1004, 1096, 1188, 1280, 1372, 1448 };
    size_t k = 0;
    int direction = 1;

    for (auto _ : state)
    {
        if (k == 0)
            direction = 1;
        else if (k == widths.size() - 1)
            direction = -1;
        k = (size_t) ((int) k + direction);

        open.editor->setSize (widths[k], widths[k] * 3 / 4);
        open.window->paintPending();
    }

    close (open);
}
} // namespace

int openOnceInFreshProcess (const std::string& appearance)
{
    juce::ScopedJuceInitialiser_GUI framework;
    KorvaneProcessor processor;
    stagetest::applySettings (processor, defaultsIn (appearance));

    OpenWindow open;
    const auto milliseconds = openAndPaint (processor, open);
    close (open);

    std::printf ("%.3f\n", milliseconds);
    return 0;
}

void registerOpenBenchmarks()
{
    for (const std::string appearance : { "Fun", "Serious" })
    {
        benchmark::RegisterBenchmark (("open/cold/" + appearance).c_str(), openCold, appearance)
            ->Unit (benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations (3);
        benchmark::RegisterBenchmark (("open/warm/" + appearance).c_str(), openWarm, appearance)
            ->Unit (benchmark::kMillisecond)
            ->UseManualTime()
            ->MinTime (2.0);
    }

    for (const std::string appearance : { "Fun", "Serious" })
        benchmark::RegisterBenchmark (("resize/" + appearance).c_str(), resizeStep, appearance)
            ->Unit (benchmark::kMillisecond)
            ->MinTime (2.0);
}

} // namespace windowbench
