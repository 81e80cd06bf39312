// The stage's costs: building it from its 25 decoded images (the platform scan, the four
// figures cut out along their outlines, 163 frames cut from the atlases).

#include "bench/BenchmarkReporting.h"
#include "harness/StageImages.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{

void sceneConstruction (benchmark::State& state)
{
    const auto& images = stagetest::stageImages();
    for (auto _ : state)
    {
        auto scene = stagetest::makeScene (images, 0.0, 5.0, 100.0);
        benchmark::DoNotOptimize (scene.get());
    }
}
BENCHMARK (sceneConstruction)->Unit (benchmark::kMillisecond)->MinTime (2.0);

} // namespace

int main (int argc, char** argv)
{
    // The images are decoded through the framework's image cache, which wants the GUI framework.
    juce::ScopedJuceInitialiser_GUI framework;
    stagetest::stageImages();

    return benchsupport::runRegisteredBenchmarks (argc, argv) ? 0 : 1;
}
