#pragma once

// Images whose size and format are known at once but whose pixels are made (decoded,
// composited) only when first needed. The window holds over two hundred megabytes of artwork,
// and a picture needs a fraction of it: a deferred image costs nothing until something reads,
// draws or clips-and-draws it; that first use makes the pixels on the spot, or waits for a
// worker already making them. The pixels are made exactly once and then stay for the image's
// life.
//
// What will be needed soon can be made ahead on a few worker threads, in the order asked for;
// the workers end when nothing is left to make. Nothing here touches the audio thread.

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace imaging
{

/** An image of `format`, `width` x `height` whose pixels are whatever `makePixels` returns,
    called once, on the first use. A result of another format is converted; one of another size,
    or none, or a maker that throws, gives a transparent image of the stated size. */
juce::Image makeDeferredImage (juce::Image::PixelFormat format, int width, int height,
                               std::function<juce::Image()> makePixels);

/** Whether the image's pixels exist: false only for a deferred image not made yet (an image
    clipped from one answers for the one it was clipped from only if asked with that one). */
bool hasPixels (const juce::Image& image);

/** Has the pixels of these deferred images made on worker threads, after everything asked for
    earlier; images with pixels, and ordinary images, are passed over, and so is an image that
    nobody but the workers holds by the time its turn comes. Returns at once, and never throws:
    where no worker can be started, the images are made when first needed. */
void makePixelsInBackground (const std::vector<juce::Image>& images);

/** Waits until the workers have made everything asked of them. */
void waitForBackgroundPixels();

/** How many deferred images have had their pixels made on a thread that needed them, rather
    than ahead by a worker, since the program started. */
size_t pixelsMadeOnDemand();

} // namespace imaging
