#pragma once

// Cutting a calm figure out of the foreground art along its traced outline, and finding the
// part of the cut-out that can actually be seen.

#include <juce_graphics/juce_graphics.h>

namespace panicplatformview
{

/** An ARGB image of `area`'s size holding the pixels of `foreground` whose centres lie inside
    `outline` (foreground pixels, non-zero winding); everything else is transparent, and so is
    any part of `area` outside the foreground. A null image for an invalid foreground or an
    area without width or height. */
juce::Image cutOutAlongOutline (const juce::Image& foreground, juce::Rectangle<int> area, const juce::Path& outline);

/** Alpha at or above which a cut-out pixel counts as seen. */
inline constexpr int cutOutOpaqueAlpha = 3;

/** Bounds of the pixels with alpha >= 3, in the image's own pixels; (0, 0, 0, 0) when there
    are none or the image is null. */
juce::Rectangle<int> opaqueBoundsOf (const juce::Image& image);

} // namespace panicplatformview
