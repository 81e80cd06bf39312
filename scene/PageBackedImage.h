#pragma once

// Images whose pixels live in memory pages of their own, handed back to the system the moment
// the last reference to the image goes. The copies the window draws from are large and made
// and dropped as the window is resized, hidden and closed; from the ordinary heap, freed copies
// would stay resident in the process long after. The pixels start out transparent (zero).

#include <juce_graphics/juce_graphics.h>

namespace panicplatformview
{

/** A software image of `format` (ARGB or RGB), `width` x `height`, all zero; an ordinary
    software image when the pages cannot be had. */
juce::Image makePageBackedImage (juce::Image::PixelFormat format, int width, int height);

/** Whether the image's pixels live in pages of their own. */
bool isPageBacked (const juce::Image& image);

} // namespace panicplatformview
