/*
 * Checks the geometry helpers behind the platform and its characters: an outline and surface
 * candidates derived from an image's alpha, the fixed platform transform, height lookup along a
 * surface, the character definitions, and where each character is placed to stand on a surface.
 * Test images come from a builder that writes alpha column by column. Surfaces are point lists
 * that platformSurfacePoints sorts by x before surfaceHeightAt reads them.
 */
#include "scene/CharacterSources.h"
#include "scene/PlatformGeometry.h"

#include <gtest/gtest.h>

namespace pv = panicplatformview;

namespace
{
// Builds a cleared ARGB image with one pixel column per inner list, writing each listed alpha top
// down in black; rows past a list's end keep alpha 0.
juce::Image alphaColumns (std::initializer_list<std::initializer_list<int>> columns, int height)
{
    juce::Image image (juce::Image::ARGB, (int) columns.size(), height, true);
    int x = 0;
    for (const auto& column : columns)
    {
        int y = 0;
        for (int a : column)
            image.setPixelAt (x, y++, juce::Colour ((juce::uint8) 0, 0, 0, (juce::uint8) a));
        ++x;
    }
    return image;
}
} // namespace

TEST (PlatformGeometry, AlphaThresholdsDecideOutlineAndSurface)
{
    // Column 0: only alpha 2 (nothing); 1: alpha 3 then 128 (outline, no surface);
    // 2: 3, 128, 129 (surface at row 2); 3: empty.
    const auto image = alphaColumns ({ { 2, 2, 2 }, { 0, 3, 128 }, { 3, 128, 129 }, { 0, 0, 0 } }, 4);
    const auto s = pv::derivePlatformSilhouette (image, { 10, 20 });
    EXPECT_EQ (s.outlineColumns, 2);
    ASSERT_EQ (s.surfaceCandidates.size(), 1u);
    // Points are offset by the origin (10, 20), so the alpha-129 pixel at column 2, row 2 lands at
    // (12, 22).
    EXPECT_EQ (s.surfaceCandidates[0], juce::Point<float> (12.0f, 22.0f));

    // Top edge left to right, then the bottom edge back.
    juce::Path::Iterator it (s.outline);
    std::vector<juce::Point<float>> points;
    while (it.next())
        if (it.elementType != juce::Path::Iterator::closePath)
            points.emplace_back (it.x1, it.y1);
    // Traced: column 1's topmost outline pixel is row 1, giving (11, 21), and column 2's is row 0,
    // giving (12, 20); both columns end at row 2, giving (12, 22) and then (11, 22). Columns 0 and
    // 3 add no points.
    const std::vector<juce::Point<float>> expected { { 11, 21 }, { 12, 20 }, { 12, 22 }, { 11, 22 } };
    EXPECT_EQ (points, expected);

    // A null image yields no outline columns, and the origin argument may be left out.
    EXPECT_EQ (pv::derivePlatformSilhouette (juce::Image()).outlineColumns, 0);
}

TEST (PlatformGeometry, TransformLevelsTheDrawnPlatform)
{
    // The diagonal entries are equal and the off-diagonal ones opposite, so the linear part is a
    // uniform scale of about 0.93 (0.903155² + 0.221836² ≈ 0.8649) with a rotation of about 13.8
    // degrees, then the listed translation.
    const auto t = pv::platformTransform();
    EXPECT_NEAR (t.mat00, 0.903155f, 1e-5f);
    EXPECT_NEAR (t.mat01, -0.221836f, 1e-5f);
    EXPECT_NEAR (t.mat02, 198.6277f, 1e-3f);
    EXPECT_NEAR (t.mat10, 0.221836f, 1e-5f);
    EXPECT_NEAR (t.mat11, 0.903155f, 1e-5f);
    EXPECT_NEAR (t.mat12, -128.0984f, 1e-3f);
}

TEST (PlatformGeometry, SurfaceHeightRule)
{
    bool inside = true;
    // An empty surface gives the fixed height 565 and reports the x as outside.
    EXPECT_EQ (pv::surfaceHeightAt ({}, 100.0, inside), 565.0);
    EXPECT_FALSE (inside);

    // Out of x order on purpose: the points are sorted before any lookup.
    const auto surface = pv::platformSurfacePoints ({ { 30, 5 }, { 10, 1 }, { 20, 3 } }, {});
    EXPECT_EQ (pv::surfaceHeightAt (surface, 5.0, inside), 1.0);
    EXPECT_FALSE (inside);
    // Below the first x the first height is held and inside is false; x 10 itself already counts
    // as inside.
    EXPECT_EQ (pv::surfaceHeightAt (surface, 10.0, inside), 1.0);
    EXPECT_TRUE (inside);
    EXPECT_EQ (pv::surfaceHeightAt (surface, 20.0, inside), 3.0);
    // Between (20, 3) and (30, 5) the height is linear: 3 + (25 - 20) / 10 × 2 = 4.
    EXPECT_DOUBLE_EQ (pv::surfaceHeightAt (surface, 25.0, inside), 4.0);
    // Past the last x the last height is held, and the x is outside again.
    EXPECT_EQ (pv::surfaceHeightAt (surface, 31.0, inside), 5.0);
    EXPECT_FALSE (inside);
}

TEST (CharacterSources, DefinitionsInIndexOrder)
{
    const auto s = pv::characterSources();
    const char* names[] { "Bass drum", "Bass guitar", "Tambourine", "Cymbal" };
    const juce::Rectangle<int> bounds[] { { 18, 370, 342, 286 }, { 365, 285, 414, 400 }, { 739, 438, 270, 260 }, { 1090, 313, 335, 365 } };
    const size_t contacts[] { 35, 42, 32, 33 };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_STREQ (s[i].name, names[i]);
        EXPECT_EQ (s[i].sourceBounds, bounds[i]);
        EXPECT_EQ (s[i].contactPoints.size(), contacts[i]);
        EXPECT_EQ (s[i].footAnchorBelow, s[i].footAnchor.translated (0.0f, 3.0f));
        EXPECT_EQ (s[i].neutralAngle, 0.0f);
        EXPECT_EQ (s[i].outline.getBounds().getTopLeft(), bounds[i].getTopLeft().toFloat());
    }
    EXPECT_EQ (s[3].contactPoints.back(), juce::Point<float> (1381.0f, 606.5f));
}

TEST (CharacterSources, PlacementOnALevelSurfaceAndWithoutOne)
{
    const auto sources = pv::characterSources();
    const std::vector<juce::Point<float>> level { { 0.0f, 560.0f }, { 1448.0f, 560.0f } };
    for (size_t i = 0; i < 4; ++i)
    {
        // On a level line at y 560 the lowest contact ends 0.5 below it, since y grows downward,
        // so the minimum gap is -0.5 and the support sits at 560.5 for every character.
        const auto p = pv::placeNeutralCharacter (sources[i], i, level);
        EXPECT_NEAR (p.minimumGap, -0.5, 1e-3);
        EXPECT_TRUE (p.contactsOverSurface);
        EXPECT_NEAR (p.neutralSupport.y, 560.5f, 1e-3f);
    }
    // The anchor's x does not depend on the surface.
    const float anchorX[] { 220.924f, 526.06f, 857.602f, 1207.516f };
    for (size_t i = 0; i < 4; ++i)
    {
        // With an empty surface an anchor is still produced, but contactsOverSurface is false.
        const auto p = pv::placeNeutralCharacter (sources[i], i, {});
        EXPECT_NEAR (p.neutralAnchor.x, anchorX[i], 1e-3f);
        EXPECT_FALSE (p.contactsOverSurface);
    }
}

TEST (CharacterSources, PlacementKeepsTheFirstOfEqualGapsAndFallsBackToTheFootAnchor)
{
    const std::vector<juce::Point<float>> level { { 0.0f, 600.0f }, { 1448.0f, 600.0f } };

    // Equal gaps: the first contact point reaching the least gap stays the support.
    auto bassGuitar = pv::characterSources()[1];
    bassGuitar.contactPoints = { { 500.0f, 650.0f }, { 500.0f, 650.0f } };
    // Two identical points give equal gaps and index 0 is kept, so a later point must be strictly
    // lower to take over.
    EXPECT_EQ (pv::placeNeutralCharacter (bassGuitar, 1, level).supportIndex, 0u);

    // The lean decides between two points at one height: -7.5 degrees (counter-clockwise on
    // screen) lowers the left one, 1.33 degrees lowers the right one.
    bassGuitar.contactPoints = { { 500.0f, 650.0f }, { 540.0f, 650.0f } };
    EXPECT_EQ (pv::placeNeutralCharacter (bassGuitar, 1, level).supportIndex, 0u);
    auto drum = pv::characterSources()[0];
    drum.contactPoints = { { 200.0f, 640.0f }, { 216.0f, 640.0f } };
    EXPECT_EQ (pv::placeNeutralCharacter (drum, 0, level).supportIndex, 1u);

    // No contact points: the foot anchor stands in for them, half a unit into the surface.
    drum.contactPoints.clear();
    // Only one gap is measured, so contactGaps has size 1, and the returned support is the anchor
    // itself at 600 + 0.5.
    const auto alone = pv::placeNeutralCharacter (drum, 0, level);
    ASSERT_EQ (alone.contactGaps.size(), 1u);
    EXPECT_NEAR (alone.contactGaps[0], -0.5, 1e-3);
    EXPECT_NEAR (alone.neutralAnchor.y, 600.5f, 1e-3f);
    EXPECT_EQ (alone.neutralSupport, alone.neutralAnchor);
}
