// The stage's running cost: one second of animation at 900 x 675, that is 12 updates of its
// clock, each followed by the paint of the area it asked to have repainted, with the stage
// calm (saturation 3), nervous (5.5, all three fire layers) and burning (8). The area painted
// is the bounding rectangle of the update's repaint requests; the framework paints the
// requested rectangles themselves, so this is the upper bound.

#include "harness/RepaintRequests.h"
#include "harness/StageClock.h"
#include "harness/XWindowManagerAtoms.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
void sceneAnimationSecond (benchmark::State& state)
{
    // The stage animates only while it shows, which takes a window.
    calderinex11::ensureWindowManagerAtoms();
    stagetest::ShowingStage stage (0.0, (double) state.range (0) / 10.0, 100.0, 5, 900, 675);
    auto& scene = *stage.scene;
    testsupport::RepaintRequests requests (scene);
    juce::Image canvas (juce::Image::ARGB, 900, 675, true);

    const auto step = stagetest::stageStepMilliseconds;
    auto t = (std::floor (stage.shownBy / step) + 1.0) * step + 1.0;
    juce::int64 paintedPixels = 0;

    for (auto _ : state)
    {
        for (int k = 0; k < 12; ++k, t += step)
        {
            scene.updateAnimationForElapsedMilliseconds (t);
            juce::Rectangle<int> area;
            for (const auto& requested : requests.take())
                area = area.getUnion (requested);
            if (area.isEmpty())
                continue;

            juce::Graphics g (canvas);
            g.reduceClipRegion (area);
            scene.paint (g);
            paintedPixels += (juce::int64) area.getWidth() * area.getHeight();
        }
    }

    // Share of the window repainted, averaged over the updates.
    state.counters["repainted"] = (double) paintedPixels / (900.0 * 675.0 * 12.0 * (double) state.iterations());
}
BENCHMARK (sceneAnimationSecond)->ArgName ("saturation x10")->Arg (30)->Arg (55)->Arg (80)->Unit (benchmark::kMillisecond)->MinTime (3.0);

} // namespace
