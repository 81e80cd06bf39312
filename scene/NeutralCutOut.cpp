#include "scene/NeutralCutOut.h"

#include "imaging/PixelAlpha.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace panicplatformview
{

namespace
{
    struct Segment
    {
        float x1, y1, x2, y2;
    };

    struct Crossing
    {
        float x;
        bool upward;
    };

    // The straight pieces the path's own point test walks, in its order and with its tolerance.
    std::vector<Segment> flattenedSegments (const juce::Path& path)
    {
        std::vector<Segment> segments;
        juce::PathFlatteningIterator i (path, juce::AffineTransform(), juce::Path::defaultToleranceForTesting);
        while (i.next())
            segments.push_back ({ i.x1, i.y1, i.x2, i.y2 });
        return segments;
    }

    // Decides for every pixel centre of one row whether the path contains it, by the very rule
    // and arithmetic of juce::Path::contains: a crossing of the row's line counts when it lies
    // at or left of the centre, and winding (or parity) decides. The crossings are found once
    // per row instead of once per pixel.
    class RowCoverage
    {
    public:
        explicit RowCoverage (const juce::Path& path)
            : outline (path),
              segments (flattenedSegments (path)),
              bounds (path.getBounds()),
              nonZero (path.isUsingNonZeroWinding())
        {
        }

        // inside[i] for the centres x0 + i + 0.5 of row y (a centre y + 0.5).
        void fill (int y, int x0, std::vector<char>& inside)
        {
            const float cy = (float) y + 0.5f;
            std::fill (inside.begin(), inside.end(), 0);

            // Rows and columns whose centres come within a pixel of the path's bounds ask the path
            // itself, so that its own bounds test (which this does not repeat bit for bit) decides.
            const auto nearEdge = [] (float c, float edge) { return std::abs (c - edge) <= 1.0f; };
            const auto count = (int) inside.size();

            if (nearEdge (cy, bounds.getY()) || nearEdge (cy, bounds.getBottom()))
            {
                for (int i = 0; i < count; ++i)
                    inside[(size_t) i] = outline.contains ((float) (x0 + i) + 0.5f, cy) ? 1 : 0;
                return;
            }
            if (cy < bounds.getY() || cy > bounds.getBottom())
                return;

            crossings.clear();
            for (const auto& s : segments)
                if ((s.y1 <= cy && s.y2 > cy) || (s.y2 <= cy && s.y1 > cy))
                    crossings.push_back ({ s.x1 + (s.x2 - s.x1) * (cy - s.y1) / (s.y2 - s.y1), s.y1 < s.y2 });
            std::sort (crossings.begin(), crossings.end(), [] (const Crossing& a, const Crossing& b) { return a.x < b.x; });

            int positive = 0, negative = 0;
            size_t next = 0;
            for (int i = 0; i < count; ++i)
            {
                const float cx = (float) (x0 + i) + 0.5f;
                while (next < crossings.size() && crossings[next].x <= cx)
                {
                    if (crossings[next].upward)
                        ++positive;
                    else
                        ++negative;
                    ++next;
                }

                if (nearEdge (cx, bounds.getX()) || nearEdge (cx, bounds.getRight()))
                    inside[(size_t) i] = outline.contains (cx, cy) ? 1 : 0;
                else if (cx > bounds.getX() && cx < bounds.getRight())
                    inside[(size_t) i] = (nonZero ? positive != negative : ((positive + negative) & 1) != 0) ? 1 : 0;
            }
        }

    private:
        const juce::Path& outline;
        std::vector<Segment> segments;
        juce::Rectangle<float> bounds;
        bool nonZero;
        std::vector<Crossing> crossings;
    };
} // namespace

juce::Image cutOutAlongOutline (const juce::Image& foreground, juce::Rectangle<int> area, const juce::Path& outline)
{
    if (! foreground.isValid() || area.getWidth() <= 0 || area.getHeight() <= 0)
        return {};

    juce::Image result (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    const juce::Image::BitmapData source (foreground, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData target (result, juce::Image::BitmapData::writeOnly);
    const bool sameLayout = source.pixelFormat == target.pixelFormat && source.pixelStride == target.pixelStride;

    RowCoverage coverage (outline);
    std::vector<char> inside ((size_t) area.getWidth());

    for (int j = 0; j < area.getHeight(); ++j)
    {
        const int sy = area.getY() + j;
        if (sy < 0 || sy >= source.height)
            continue;

        coverage.fill (sy, area.getX(), inside);

        for (int i = 0; i < area.getWidth(); ++i)
        {
            const int sx = area.getX() + i;
            if (sx < 0 || sx >= source.width || ! inside[(size_t) i])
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
    {
        const auto* pixel = pixels.getLinePointer (y);
        for (int x = 0; x < pixels.width; ++x, pixel += pixels.pixelStride)
            if (imaging::pixelAlpha (pixels.pixelFormat, pixel) >= cutOutOpaqueAlpha)
            {
                left = std::min (left, x);
                right = std::max (right, x);
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
    }

    if (right < 0)
        return {};
    return { left, top, right - left + 1, bottom - top + 1 };
}

} // namespace panicplatformview
