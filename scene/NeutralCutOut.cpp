#include "scene/NeutralCutOut.h"

#include <algorithm>
#include <cstring>

namespace panicplatformview
{

juce::Image cutOutAlongOutline (const juce::Image& foreground, juce::Rectangle<int> area, const juce::Path& outline)
{
    if (! foreground.isValid() || area.getWidth() <= 0 || area.getHeight() <= 0)
        return {};

    juce::Image result (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    const juce::Image::BitmapData source (foreground, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData target (result, juce::Image::BitmapData::writeOnly);
    const bool sameLayout = source.pixelFormat == target.pixelFormat && source.pixelStride == target.pixelStride;

    for (int j = 0; j < area.getHeight(); ++j)
    {
        const int sy = area.getY() + j;
        if (sy < 0 || sy >= source.height)
            continue;

        for (int i = 0; i < area.getWidth(); ++i)
        {
            const int sx = area.getX() + i;
            if (sx < 0 || sx >= source.width)
                continue;
            if (! outline.contains ((float) sx + 0.5f, (float) sy + 0.5f))
                continue;

            if (sameLayout)
                std::memcpy (target.getPixelPointer (i, j), source.getPixelPointer (sx, sy), (size_t) source.pixelStride);
            else
                target.setPixelColour (i, j, source.getPixelColour (sx, sy));
        }
    }
    return result;
}

juce::Rectangle<int> opaqueBoundsOf (const juce::Image& image)
{
    if (! image.isValid())
        return {};

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    int left = pixels.width, top = pixels.height, right = -1, bottom = -1;

    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (pixels.getPixelColour (x, y).getAlpha() >= cutOutOpaqueAlpha)
            {
                left = std::min (left, x);
                right = std::max (right, x);
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }

    if (right < 0)
        return {};
    return { left, top, right - left + 1, bottom - top + 1 };
}

} // namespace panicplatformview
