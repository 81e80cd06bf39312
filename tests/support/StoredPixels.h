#pragma once

// Compares two images by the bytes they store, whatever their pixel format: for checks that a
// different way of making a picture gives exactly the same one.

#include <juce_graphics/juce_graphics.h>

#include <cstring>

namespace testsupport
{

/** The number of pixels whose stored bytes differ; -1 when the formats or sizes differ, or only
    one of the two images is valid; 0 for two invalid images. */
inline long differingStoredPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.isValid() != b.isValid())
        return -1;
    if (! a.isValid())
        return 0;
    if (a.getFormat() != b.getFormat() || a.getBounds() != b.getBounds())
        return -1;

    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);
    long differing = 0;
    for (int y = 0; y < pa.height; ++y)
        for (int x = 0; x < pa.width; ++x)
            if (std::memcmp (pa.getPixelPointer (x, y), pb.getPixelPointer (x, y), (size_t) pa.pixelStride) != 0)
                ++differing;
    return differing;
}

} // namespace testsupport
