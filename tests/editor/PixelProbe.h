#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

// Small pixel measurements on rendered snapshots of the editor's controls.
namespace pixelprobe
{
inline bool isBlank (const juce::Image& image, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (data.getPixelColour (x, y).getAlpha() != 0)
                return false;
    return true;
}

inline bool isBlank (const juce::Image& image)
{
    return isBlank (image, image.getBounds());
}

// Pixels of `area` whose colour lies within `tolerance` (per channel) of `colour`.
inline int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    area = area.getIntersection (image.getBounds());
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = data.getPixelColour (x, y);
            if (c.getAlpha() > 200 && std::abs (c.getRed() - colour.getRed()) <= tolerance
                && std::abs (c.getGreen() - colour.getGreen()) <= tolerance
                && std::abs (c.getBlue() - colour.getBlue()) <= tolerance)
                ++count;
        }
    return count;
}

// The bounding box of pixels that differ from `background` by more than `threshold` in any
// channel (alpha included); empty when there are none.
inline juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Colour background, int threshold = 60)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = data.getPixelColour (x, y);
            const int d = juce::jmax (std::abs (c.getRed() - background.getRed()), std::abs (c.getGreen() - background.getGreen()),
                                      std::abs (c.getBlue() - background.getBlue()), std::abs (c.getAlpha() - background.getAlpha()));
            if (d > threshold)
            {
                left = juce::jmin (left, x);
                top = juce::jmin (top, y);
                right = juce::jmax (right, x);
                bottom = juce::jmax (bottom, y);
            }
        }
    if (right < 0)
        return {};
    return { left, top, right - left + 1, bottom - top + 1 };
}

// Sum of darkness (255 - luminance, weighted by alpha) over the image: how much ink was laid.
inline double inkAmount (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    double sum = 0.0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = data.getPixelColour (x, y);
            sum += (1.0 - c.getPerceivedBrightness()) * c.getFloatAlpha();
        }
    return sum;
}

// The direction, clockwise from twelve o'clock in radians, of the centroid of the pixels that
// `select` accepts within the ring of radii [inner, outer] around `centre`. NaN when none.
template <typename Select>
double centroidAngle (const juce::Image& image, juce::Point<float> centre, float inner, float outer, Select&& select)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    double sx = 0.0, sy = 0.0;
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const float dx = (float) x + 0.5f - centre.x;
            const float dy = (float) y + 0.5f - centre.y;
            const float r = std::hypot (dx, dy);
            if (r < inner || r > outer || ! select (data.getPixelColour (x, y)))
                continue;
            sx += dx;
            sy += dy;
            ++n;
        }
    if (n == 0)
        return std::nan ("");
    return std::atan2 (sx, -sy);
}

// The difference of two angles folded into [-pi, pi].
inline double angleDifference (double a, double b)
{
    return std::remainder (a - b, juce::MathConstants<double>::twoPi);
}
} // namespace pixelprobe
