#pragma once

#include <juce_graphics/juce_graphics.h>

namespace imaging
{

/** The alpha juce::Image::BitmapData::getPixelColour reports for the pixel at `pixel`, read
    straight from it (no colour is unpremultiplied): 255 for RGB, 0 for an unknown format. */
inline int pixelAlpha (juce::Image::PixelFormat format, const juce::uint8* pixel) noexcept
{
    switch (format)
    {
        case juce::Image::ARGB: return reinterpret_cast<const juce::PixelARGB*> (pixel)->getAlpha();
        case juce::Image::RGB: return 255;
        case juce::Image::SingleChannel: return *pixel;
        case juce::Image::UnknownFormat:
        default: return 0;
    }
}

} // namespace imaging
