#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <functional>
#include <vector>

// Pictures that never change at a given window size (the editor's surface, the overlay's layers),
// each painted once into an image of its own at that size and from then on copied to the screen
// unscaled: the software renderer then blends pixels instead of resampling the artwork at every
// repaint. A layer painted into a transparent image holds exactly the pixels painting it would
// blend (its clip's edges included), so copying it gives the same picture. Only the part of a
// picture with any visible pixel is kept. A new size starts afresh. Message thread only.
class PrescaledPictures
{
public:
    // Starts afresh when the size differs from the last one given.
    void useForSize (int width, int height);

    // Draws picture `key` (0, 1, 2, ...): on first use at this size `paintPicture` paints it, in
    // the context's pixels, into a transparent image covering `area` (context pixels; nothing of
    // the picture may fall outside it). A context that does not draw copies (see
    // TransformedImageCache::contextUsesCopies) gets `paintPicture` itself every time. An
    // `opaque` picture covers all of `area` with opaque pixels; it is kept without an alpha
    // channel, which a window without one takes as a plain copy of memory.
    void draw (juce::Graphics& g, size_t key, juce::Rectangle<int> area, const std::function<void (juce::Graphics&)>& paintPicture,
               bool opaque = false);

    // Lets go of every picture.
    void clear();

    size_t pictureCount() const noexcept;
    size_t bytesHeld() const noexcept;

private:
    struct Picture
    {
        bool made = false;
        juce::Point<int> position;
        juce::Image image;
    };

    int width = -1, height = -1;
    std::vector<Picture> pictures;
};
