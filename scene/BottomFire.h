#pragma once

// The fire under the platform: up to three flame layers stretched across the design canvas,
// climbing and growing with the displayed saturation. The painting, the smoke's puff origins
// and the repaint areas all place the layers through bottomFireLayersForSaturation.

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstddef>

namespace panicplatformview
{

/** Layer indices, in drawing order (also the smoke's flame-tip cache index). */
enum BottomFireLayerIndex : size_t
{
    bottomFireSimmerLayer = 0,
    bottomFireMediumLayer = 1,
    bottomFireWideLayer = 2
};

/** Where one layer stands for a saturation. A frame pixel (x, y) lands on design point
    (2x - 32, 2k y + top). */
struct BottomFireLayerPlacement
{
    bool inUse = false;
    double a = 0.0;
    double k = 1.0;
    double rise = 0.0;
    /** The frame's top edge in design units: 770 - rise - trim. */
    double top = 770.0;
    /** Scale by (2, 2k), then translate by (-32, top), in float. */
    juce::AffineTransform transform;
};

struct BottomFireLayers
{
    /** The saturation the layers were placed for: 2 when not finite, else clamped to 0..10. */
    float saturation = 2.0f;
    /** Simmer always burns; medium above 2.5, wide above 4.8 (compared in float). */
    bool medium = false;
    bool wide = false;
    /** Simmer, medium, wide. */
    std::array<BottomFireLayerPlacement, 3> placements {};
};

/** The saturation on the 0 to 10 display scale as the fire reads it. */
float bottomFireSaturation (double displayedSaturation) noexcept;

/** Which layers burn for a displayed saturation, and where each of them stands. */
BottomFireLayers bottomFireLayersForSaturation (double displayedSaturation) noexcept;

/** The design-space area the fire covers inside the stage window. */
juce::Rectangle<float> bottomFireVisibleSceneBounds (double displayedSaturation) noexcept;

} // namespace panicplatformview
