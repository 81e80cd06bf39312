/*
 * Checks the bottom-fire scene helpers: bottomFireLayersForSaturation returns a simmer layer that
 * is always in use plus medium and wide layers that join as the saturation rises, each with a top,
 * a factor k and a transform, while bottomFireVisibleSceneBounds gives the rectangle those layers
 * cover. One table pins both for the same saturations, including out-of-range and non-finite
 * inputs. Further tests pin the exact thresholds, keep the bounds inside the stage window and
 * check where a layer's transform puts a frame pixel.
 */
#include <gtest/gtest.h>

#include "scene/BottomFire.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using namespace panicplatformview;

// Expected results for one saturation; the medium and wide numbers are checked only when their
// flag is set.
struct BottomFireCase
{
    double saturation;
    double simmerTop, simmerK;
    bool medium;
    double mediumTop, mediumK;
    bool wide;
    double wideTop, wideK;
    juce::Rectangle<float> visible;
};

TEST (BottomFireTest, LayersAndVisibleBoundsFollowTheSaturation)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    // The rows fit straight lines: the simmer top falls 35.44 per unit from 749 while k rises 0.11
    // from 1; the medium layer starts above 2.5 at top 761, k 1 and moves 60.54 and 0.06 per unit;
    // the wide layer starts above 4.8 at 758, k 1 and moves 106.24 and 0.02. The visible rectangle
    // starts at the highest top in use, so at 7 it is the medium layer's 488.57. Inputs stop at
    // 10, -1 acts as 0 and NaN as 2.
    const BottomFireCase cases[] = {
        { 0.0, 749.0, 1.0, false, 0, 0, false, 0, 0, { 16.0f, 749.0f, 1416.0f, 21.0f } },
        { 2.0, 678.12, 1.22, false, 0, 0, false, 0, 0, { 16.0f, 678.12f, 1416.0f, 91.88f } },
        { nan, 678.12, 1.22, false, 0, 0, false, 0, 0, { 16.0f, 678.12f, 1416.0f, 91.88f } },
        { 2.5, 660.4, 1.275, false, 0, 0, false, 0, 0, { 16.0f, 660.4f, 1416.0f, 109.6f } },
        { 3.0, 642.68, 1.33, true, 730.73, 1.03, false, 0, 0, { 16.0f, 642.68f, 1416.0f, 127.32f } },
        { 5.0, 571.8, 1.55, true, 609.65, 1.15, true, 736.752, 1.004, { 16.0f, 571.8f, 1416.0f, 198.2f } },
        { 7.0, 500.92, 1.77, true, 488.57, 1.27, true, 524.272, 1.044, { 16.0f, 488.57f, 1416.0f, 281.43f } },
        { 10.0, 394.6, 2.1, true, 306.95, 1.45, true, 205.552, 1.104, { 16.0f, 205.552f, 1416.0f, 564.448f } },
        { 12.0, 394.6, 2.1, true, 306.95, 1.45, true, 205.552, 1.104, { 16.0f, 205.552f, 1416.0f, 564.448f } },
        { -1.0, 749.0, 1.0, false, 0, 0, false, 0, 0, { 16.0f, 749.0f, 1416.0f, 21.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.saturation);
        const auto layers = bottomFireLayersForSaturation (c.saturation);
        const auto& simmer = layers.placements[bottomFireSimmerLayer];
        EXPECT_TRUE (simmer.inUse);
        EXPECT_NEAR (simmer.top, c.simmerTop, 1e-4);
        EXPECT_NEAR (simmer.k, c.simmerK, 1e-6);

        EXPECT_EQ (layers.medium, c.medium);
        EXPECT_EQ (layers.placements[bottomFireMediumLayer].inUse, c.medium);
        if (c.medium)
        {
            EXPECT_NEAR (layers.placements[bottomFireMediumLayer].top, c.mediumTop, 1e-4);
            EXPECT_NEAR (layers.placements[bottomFireMediumLayer].k, c.mediumK, 1e-6);
        }

        EXPECT_EQ (layers.wide, c.wide);
        EXPECT_EQ (layers.placements[bottomFireWideLayer].inUse, c.wide);
        if (c.wide)
        {
            EXPECT_NEAR (layers.placements[bottomFireWideLayer].top, c.wideTop, 1e-4);
            EXPECT_NEAR (layers.placements[bottomFireWideLayer].k, c.wideK, 1e-6);
        }

        const auto visible = bottomFireVisibleSceneBounds (c.saturation);
        EXPECT_NEAR (visible.getX(), c.visible.getX(), 1e-3);
        EXPECT_NEAR (visible.getY(), c.visible.getY(), 1e-3);
        EXPECT_NEAR (visible.getWidth(), c.visible.getWidth(), 1e-3);
        EXPECT_NEAR (visible.getHeight(), c.visible.getHeight(), 1e-3);
    }
}

TEST (BottomFireTest, ThresholdsAreComparedInSinglePrecision)
{
    // 2.5 exactly: no medium layer; the next float above brings it in at its lowest place.
    EXPECT_FALSE (bottomFireLayersForSaturation (2.5).medium);
    // nextafter gives the smallest float above 2.5, so the medium layer appears at its starting
    // place, top 761 and k 1.
    const auto justAboveMedium = bottomFireLayersForSaturation ((double) std::nextafter (2.5f, 3.0f));
    EXPECT_TRUE (justAboveMedium.medium);
    EXPECT_NEAR (justAboveMedium.placements[bottomFireMediumLayer].top, 761.0, 1e-4);
    EXPECT_NEAR (justAboveMedium.placements[bottomFireMediumLayer].k, 1.0, 1e-6);

    // The float nearest 4.8 is a little above 4.8 as a double, yet it is no wide fire.
    EXPECT_FALSE (bottomFireLayersForSaturation ((double) 4.8f).wide);
    const auto justAboveWide = bottomFireLayersForSaturation ((double) std::nextafter (4.8f, 5.0f));
    EXPECT_TRUE (justAboveWide.wide);
    EXPECT_NEAR (justAboveWide.placements[bottomFireWideLayer].top, 758.0, 1e-4);
    EXPECT_NEAR (justAboveWide.placements[bottomFireWideLayer].k, 1.0, 1e-6);
}

TEST (BottomFireTest, VisibleBoundsNeverLeaveTheStageWindow)
{
    // Its bottom edge is 16 + 754 = 770, where every visible rectangle must end.
    const juce::Rectangle<float> window { 16.0f, 16.0f, 1416.0f, 754.0f };
    const auto inf = std::numeric_limits<double>::infinity();
    std::vector<double> saturations { -1.0, 12.0, inf, -inf, std::numeric_limits<double>::quiet_NaN() };
    for (int i = 0; i <= 1000; ++i)
        saturations.push_back (i / 100.0);

    for (const auto s : saturations)
    {
        SCOPED_TRACE (s);
        const auto bounds = bottomFireVisibleSceneBounds (s);
        EXPECT_TRUE (window.contains (bounds)) << bounds.toString();
        EXPECT_EQ (bounds.getX(), 16.0f);
        EXPECT_EQ (bounds.getWidth(), 1416.0f);
        EXPECT_NEAR (bounds.getBottom(), 770.0f, 1e-3);
    }
    // Infinities fall back to the result for 2, as NaN does in the table above.
    EXPECT_EQ (bottomFireVisibleSceneBounds (inf), bottomFireVisibleSceneBounds (2.0));
    EXPECT_EQ (bottomFireVisibleSceneBounds (-inf), bottomFireVisibleSceneBounds (2.0));
}

TEST (BottomFireTest, PlacementMapsFramePixelsOntoTheCanvas)
{
    const auto layers = bottomFireLayersForSaturation (5.0);
    for (const auto& placement : layers.placements)
    {
        // The frame point (756, 10) lands at x 1480 on every layer, and its y becomes 2 k y plus
        // the layer's top.
        float x = 756.0f, y = 10.0f;
        placement.transform.transformPoint (x, y);
        EXPECT_FLOAT_EQ (x, 1480.0f);
        EXPECT_NEAR (y, 2.0 * placement.k * 10.0 + placement.top, 1e-3);
    }
}

} // namespace
