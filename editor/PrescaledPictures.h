#pragma once

#include "imaging/CopySize.h"
#include "imaging/PaintedCopy.h"

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <functional>
#include <vector>

// Pictures that never change at a given window size (the editor's surface, the overlay's layers),
// each painted once into a copy of its own at that size (see imaging::PaintedCopy) and from then
// on copied to the screen unscaled: the software renderer then blends pixels instead of
// resampling the artwork at every repaint. A new size starts afresh. Message thread only.
class PrescaledPictures
{
public:
    // Starts afresh when the size differs from the last one given.
    void useForSize (int width, int height);

    // Draws picture `key` (0, 1, 2, ...): on first use at this size `paintPicture` paints it, in
    // the context's pixels, into a transparent image covering `area` (context pixels; nothing of
    // the picture may fall outside it). A context that does not use copies (see
    // imaging::contextUsesCopies) gets `paintPicture` itself every time. An `opaque` picture
    // covers all of `area` with opaque pixels; it is kept without an alpha channel, which a
    // window without one takes as a plain copy of memory.
    void draw (juce::Graphics& g, size_t key, juce::Rectangle<int> area, const std::function<void (juce::Graphics&)>& paintPicture,
               bool opaque = false);

    // Lets go of every picture.
    void clear();

    size_t pictureCount() const noexcept;
    size_t bytesHeld() const;

private:
    struct Picture
    {
        bool made = false;
        imaging::PaintedCopy copy;
    };

    imaging::CopySize size;
    std::vector<Picture> pictures;
};
