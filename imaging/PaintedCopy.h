#pragma once

// Pictures painted once into an image of their own and from then on copied to the screen
// unscaled. A painting made into a transparent image covering the area it can reach holds
// exactly the pixels painting in place would blend (its clip's edges and its resampling
// included), so drawing the copy at the area's whole-pixel corner gives the same picture for a
// fraction of the work. Only the part with any visible pixel is kept, in pages of its own: the
// copies are large, and are made and dropped as a window is resized, hidden and closed.

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <functional>

namespace imaging
{

/** Whether the context is one that painted copies stand in for: a software renderer drawing one
    context pixel per device pixel. Any other context (a vector device, a scaled display) is to be
    painted in place. */
bool contextUsesCopies (juce::Graphics& g);

/** The visible pixels a painting left, and where they go in the context's pixels. */
struct PaintedCopy
{
    /** Has `painting` paint (in the context's pixels; nothing of it may fall outside `area`) into
        a transparent image covering `area` and keeps its visible part. An `opaque` painting
        covers all of `area` with opaque pixels: it is painted straight into pages of its own
        without an alpha channel, which a window without one takes as a plain copy of memory,
        and kept whole. Nothing is kept of an empty area or of a painting that leaves nothing
        visible. */
    static PaintedCopy paint (juce::Rectangle<int> area, const std::function<void (juce::Graphics&)>& painting,
                              bool opaque = false);

    /** Draws the copy unscaled where the painting was; nothing when nothing was kept. */
    void drawTo (juce::Graphics& g) const;

    bool isEmpty() const noexcept { return ! image.isValid(); }

    /** The bytes its pixels take. */
    size_t bytes() const;

    juce::Image image;
    juce::Point<int> position;
};

} // namespace imaging
