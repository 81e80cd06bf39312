/*
 * Reads the platform image's alpha to build its silhouette and surface, then places them in design
 * units. derivePlatformSilhouette makes a closed outline from each column's top and bottom solid
 * rows. It also keeps the first row per column that reaches the surface alpha.
 * platformSurfacePoints transforms those candidates and sorts them by x. The sort is what
 * surfaceHeightAt's binary search relies on, and surfaceAngleAt is built on top of that search.
 */
#include "scene/PlatformGeometry.h"

#include "imaging/PixelAlpha.h"

#include <algorithm>
#include <cmath>

namespace panicplatformview
{

PlatformSilhouette derivePlatformSilhouette (const juce::Image& platform, juce::Point<int> origin)
{
    PlatformSilhouette result;
    if (! platform.isValid())
        return result;

    const juce::Image::BitmapData pixels (platform, juce::Image::BitmapData::readOnly);
    const auto width = (size_t) pixels.width;

    // One pass in memory order finds, per column, the first and last solid row and the first
    // surface row.
    std::vector<int> tops (width, -1), lastSolid (width, -1), surfaces (width, -1);
    for (int y = 0; y < pixels.height; ++y)
    {
        const auto* pixel = pixels.getLinePointer (y);
        for (size_t x = 0; x < width; ++x, pixel += pixels.pixelStride)
        {
            const int alpha = imaging::pixelAlpha (pixels.pixelFormat, pixel);
            if (alpha >= platformSolidAlpha)
            {
                if (tops[x] < 0)
                    tops[x] = y;
                lastSolid[x] = y;
            }
            if (surfaces[x] < 0 && alpha >= platformSurfaceAlpha)
                surfaces[x] = y;
        }
    }

    std::vector<juce::Point<float>> bottoms;
    bottoms.reserve (width);
    result.surfaceCandidates.reserve (width);

    for (size_t x = 0; x < width; ++x)
    {
        const int top = tops[x], bottom = lastSolid[x], surface = surfaces[x];
        // X is the column in the origin's frame. Columns with no solid pixel add no point, so the
        // outline bridges such gaps with a straight edge.
        const auto X = (float) (origin.x + (int) x);
        if (top >= 0)
        {
            const juce::Point<float> topPoint (X, (float) (origin.y + top));
            if (result.outlineColumns == 0)
                result.outline.startNewSubPath (topPoint);
            else
                result.outline.lineTo (topPoint);
            ++result.outlineColumns;
            bottoms.emplace_back (X, (float) (origin.y + bottom));
        }
        if (surface >= 0)
            result.surfaceCandidates.emplace_back (X, (float) (origin.y + surface));
    }

    // Walking the bottoms right to left lets the path run along the tops and back along the
    // bottoms, closing one loop. With a single solid column the loop has no area.
    for (auto it = bottoms.rbegin(); it != bottoms.rend(); ++it)
        result.outline.lineTo (*it);
    if (! bottoms.empty())
        result.outline.closeSubPath();
    return result;
}

juce::AffineTransform platformTransform()
{
    // The transform scales by 0.93 and rotates. It then shifts so that the point (727, 578) lands
    // on (727, 555.2).
    const auto turned = juce::AffineTransform::scale (0.93f).rotated (0.24085546f);
    float px = 727.0f, py = 578.0f;
    turned.transformPoint (px, py);
    return turned.translated (727.0f - px, 555.2f - py);
}

std::vector<juce::Point<float>> platformSurfacePoints (const std::vector<juce::Point<float>>& candidates,
                                                       const juce::AffineTransform& transform)
{
    std::vector<juce::Point<float>> points;
    points.reserve (candidates.size());
    for (auto p : candidates)
        points.push_back (p.transformedBy (transform));
    // surfaceHeightAt uses lower_bound, which needs this ascending x order.
    std::sort (points.begin(), points.end(), [] (auto a, auto b) { return a.x < b.x; });
    return points;
}

double surfaceHeightAt (const std::vector<juce::Point<float>>& surface, double x, bool& inside)
{
    if (surface.empty())
    {
        inside = false;
        // With no surface, inside is false and a fixed height of 565 stands in.
        return 565.0;
    }

    inside = x >= (double) surface.front().x && x <= (double) surface.back().x;
    // b is the first point with x >= the query. Queries past either end take that end's height.
    // Example: points (0, 10) and (10, 20) with x = 4 give 10 + 0.4 * 10 = 14.
    const auto b = std::lower_bound (surface.begin(), surface.end(), x,
                                     [] (juce::Point<float> p, double value) { return (double) p.x < value; });
    if (b == surface.begin())
        return surface.front().y;
    if (b == surface.end())
        return surface.back().y;

    const auto a = std::prev (b);
    const double dx = (double) b->x - (double) a->x;
    if (dx > 0.0)
        return (double) a->y + (x - (double) a->x) / dx * ((double) b->y - (double) a->y);
    // Two points sharing an x give dx of 0, and b's height is taken instead of dividing.
    return b->y;
}

float surfaceAngleAt (const std::vector<juce::Point<float>>& surface, double x)
{
    bool inside = false;
    // The slope is measured over 120 units around x. Near the ends both samples clamp, so the
    // angle flattens toward 0.
    const double right = surfaceHeightAt (surface, x + 60.0, inside);
    const double left = surfaceHeightAt (surface, x - 60.0, inside);
    return (float) std::atan2 (right - left, 120.0);
}

} // namespace panicplatformview
