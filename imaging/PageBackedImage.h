#pragma once

// Images whose pixels live in memory pages of their own, handed back to the system the moment
// the last reference to the image goes. The copies the window draws from are large and made
// and dropped as the window is resized, hidden and closed; from the ordinary heap, freed copies
// would stay resident in the process long after. The pixels start out transparent (zero).

#include <juce_graphics/juce_graphics.h>

namespace imaging
{

/** A software image of `format` (ARGB or RGB), `width` x `height`, all zero; an ordinary
    software image when the pages cannot be had. */
juce::Image makePageBackedImage (juce::Image::PixelFormat format, int width, int height);

/** A copy of `part` of an image (ARGB or RGB), in pages of its own and in the image's format. */
juce::Image copyIntoPages (const juce::Image& image, juce::Rectangle<int> part);

/** The rows and columns of an ARGB image holding any pixel that is not fully transparent (empty
    when there is none): a fully transparent pixel leaves what it is drawn over as it was, so a
    copy needs to keep only this part. */
juce::Rectangle<int> visiblePart (const juce::Image& image);

/** Whether the image's pixels live in pages of their own. */
bool isPageBacked (const juce::Image& image);

} // namespace imaging
