/*
 * Places the bottom flame layers for a saturation and measures the area they cover.
 * bottomFireLayersForSaturation clamps the input, picks the burning layers and turns each
 * layerRules row into a scale-then-move transform. bottomFireVisibleSceneBounds reruns that
 * placement, unites each burning layer's transformed cell and clips the result to the stage
 * window.
 */
#include "scene/BottomFire.h"

#include "scene/DesignAreas.h"
#include "scene/FrameTables.h"

#include <cmath>

namespace panicplatformview
{

namespace
{
    struct LayerRule
    {
        double start;     // a = max(s - start, 0)
        double growth;    // k = 1 + growth a
        double riseRate;  // rise = riseRate a + riseBase
        double riseBase;
        double trimRate;  // trim = trimRate k
    };

    // Example at s = 5: simmer a = 5, k = 1.55, rise = 192, top = 770 - 192 - 6.2 = 571.8; wide a
    // = 0.2, k = 1.004, top = 736.752.
    constexpr std::array<LayerRule, 3> layerRules { {
        { 0.0, 0.11, 35.0, 17.0, 4.0 },
        { 2.5, 0.06, 60.0, 0.0, 9.0 },
        { 4.8, 0.02, 106.0, 0.0, 12.0 },
    } };

    const std::array<juce::Rectangle<int>, 3>& layerCells()
    {
        // Only the sizes are read, and all frames of a loop share one cell size.
        static const std::array<juce::Rectangle<int>, 3> cells { bottomSimmerFireFrames[0].source,
                                                                 bottomMediumFireFrames[0].source,
                                                                 bottomWideFireFrames[0].source };
        return cells;
    }
} // namespace

float bottomFireSaturation (double displayedSaturation) noexcept
{
    // NaN and infinities fall back to 2 instead of being clamped.
    if (! std::isfinite (displayedSaturation))
        return 2.0f;
    return (float) juce::jlimit (0.0, 10.0, displayedSaturation);
}

BottomFireLayers bottomFireLayersForSaturation (double displayedSaturation) noexcept
{
    BottomFireLayers layers;
    layers.saturation = bottomFireSaturation (displayedSaturation);
    const auto s = layers.saturation;
    // The thresholds are compared in single precision, the placement is computed in double.
    layers.medium = s > 2.5f;
    layers.wide = s > 4.8f;

    for (size_t i = 0; i < layerRules.size(); ++i)
    {
        const auto& rule = layerRules[i];
        auto& placement = layers.placements[i];
        // Index 1 follows the medium flag and index 2 the wide flag.
        placement.inUse = i == bottomFireSimmerLayer || (i == bottomFireMediumLayer ? layers.medium : layers.wide);
        placement.a = std::max ((double) s - rule.start, 0.0);
        placement.k = 1.0 + rule.growth * placement.a;
        placement.rise = rule.riseRate * placement.a + rule.riseBase;
        // 770 is the stage window's bottom edge.
        placement.top = 770.0 - placement.rise - rule.trimRate * placement.k;
        // The 756-pixel frames become 1512 units wide, spanning x from -32 to 1480, past the 16 to
        // 1432 window.
        placement.transform = juce::AffineTransform::scale (2.0f, (float) (2.0 * placement.k))
                                  .translated (-32.0f, (float) placement.top);
    }

    return layers;
}

juce::Rectangle<float> bottomFireVisibleSceneBounds (double displayedSaturation) noexcept
{
    const auto layers = bottomFireLayersForSaturation (displayedSaturation);
    juce::Rectangle<float> bounds;

    for (size_t i = 0; i < layers.placements.size(); ++i)
    {
        const auto& placement = layers.placements[i];
        if (! placement.inUse)
            continue;

        const auto cell = layerCells()[i];
        const auto frame = juce::Rectangle<float> (0.0f, 0.0f, (float) cell.getWidth(), (float) cell.getHeight());
        bounds = unionOfAreas (bounds, frame.transformedBy (placement.transform));
    }

    // Clipping trims that sideways overflow.
    return clipToStageWindow (bounds);
}

} // namespace panicplatformview
