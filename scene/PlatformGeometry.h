#pragma once

// The platform's geometry as the stage derives it from the reference-platform artwork: the
// silhouette (top edge left to right, bottom edge back), the top surface, the transform that
// levels the drawn platform into design units, and the surface height rule every placement
// on the platform uses.

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace panicplatformview
{

/** What one read-only pass over the platform image's alpha gives. */
struct PlatformSilhouette
{
    /** Top edge left to right, then the bottom edge back, closed; platform-image pixels. */
    juce::Path outline;
    /** Per column the first pixel with alpha >= 129, left to right; platform-image pixels. */
    std::vector<juce::Point<float>> surfaceCandidates;
    /** Columns holding any pixel with alpha >= 3. */
    int outlineColumns = 0;
};

/** Alpha at or above which a pixel belongs to the platform's silhouette. */
inline constexpr int platformSolidAlpha = 3;
/** Alpha at or above which a pixel belongs to the platform's top surface. */
inline constexpr int platformSurfaceAlpha = 129;

/** Scans the image column by column (columns left to right, rows top to bottom). Points are
    offset by `origin`, the position of the image's pixel (0, 0) in platform-image pixels.
    A null image gives an empty silhouette. */
PlatformSilhouette derivePlatformSilhouette (const juce::Image& platform, juce::Point<int> origin = {});

/** Platform-image pixels to design units: scale 0.93, turn by 13.8 degrees about the origin,
    then move so that the point that sat on (727, 578) lands on (727, 555.2). */
juce::AffineTransform platformTransform();

/** The surface candidates mapped by `transform`, sorted by x. */
std::vector<juce::Point<float>> platformSurfacePoints (const std::vector<juce::Point<float>>& candidates,
                                                       const juce::AffineTransform& transform);

/** Surface height (design y) at design x over points sorted by x, linearly interpolated;
    the end points' heights beyond the ends, 565 with no points. `inside` tells whether x
    lies within the points' x span. */
double surfaceHeightAt (const std::vector<juce::Point<float>>& sortedSurface, double x, bool& inside);

/** The surface's lean at x in radians: atan2 (h(x + 60) - h(x - 60), 120), as a float. */
float surfaceAngleAt (const std::vector<juce::Point<float>>& sortedSurface, double x);

} // namespace panicplatformview
