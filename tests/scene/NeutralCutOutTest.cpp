// Cutting a calm figure out of the foreground art along its outline.

#include "scene/CharacterSources.h"
#include "scene/NeutralCutOut.h"
#include "tests/support/StoredPixels.h"

#include <KorvaneArtwork.h>

#include <gtest/gtest.h>

#include <cstring>

namespace pv = panicplatformview;

namespace
{
    // A 6 x 6 outline from (2, 2) to (8, 8): pixels 2..7 have their centres inside.
    juce::Path square()
    {
        juce::Path p;
        p.addRectangle (2.0f, 2.0f, 6.0f, 6.0f);
        return p;
    }

    // The rule the cut-out keeps, asked of the path pixel by pixel: a pixel (its stored bytes) is
    // kept when the path contains its centre. ARGB foregrounds only.
    juce::Image cutOutPixelByPixel (const juce::Image& foreground, juce::Rectangle<int> area, const juce::Path& outline)
    {
        // The result starts fully transparent, so pixels outside the outline or the foreground
        // stay zero.
        juce::Image result (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        const juce::Image::BitmapData source (foreground, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData target (result, juce::Image::BitmapData::writeOnly);
        for (int j = 0; j < area.getHeight(); ++j)
            for (int i = 0; i < area.getWidth(); ++i)
            {
                const int sx = area.getX() + i, sy = area.getY() + j;
                // Area coordinates are foreground pixels, and each pixel's centre sits at +0.5 on
                // both axes. A kept pixel has its 4 stored bytes copied unchanged, so the
                // comparison checks bytes, not colours.
                if (sx >= 0 && sy >= 0 && sx < source.width && sy < source.height
                    && outline.contains ((float) sx + 0.5f, (float) sy + 0.5f))
                    std::memcpy (target.getPixelPointer (i, j), source.getPixelPointer (sx, sy), 4);
            }
        return result;
    }
} // namespace

TEST (NeutralCutOut, KeepsOnlyPixelsWhoseCentresLieInsideTheOutline)
{
    // An RGB foreground checks that the cut-out still returns ARGB and keeps each pixel's colour.
    for (auto format : { juce::Image::ARGB, juce::Image::RGB })
    {
        SCOPED_TRACE (format == juce::Image::ARGB ? "ARGB foreground" : "RGB foreground");
        juce::Image foreground (format, 12, 12, true);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                foreground.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 20), (juce::uint8) (y * 20), 90));

        // The area starts at (1, 1), so cut pixel (i, j) shows foreground pixel (i + 1, j + 1).
        // The square's pixels 2..7 land at 1..6, which gives opaque bounds (1, 1, 6, 6).
        const auto cut = pv::cutOutAlongOutline (foreground, { 1, 1, 10, 10 }, square());
        ASSERT_TRUE (cut.isValid());
        EXPECT_EQ (cut.getFormat(), juce::Image::ARGB);
        EXPECT_EQ (cut.getBounds(), juce::Rectangle<int> (0, 0, 10, 10));

        for (int j = 0; j < 10; ++j)
            for (int i = 0; i < 10; ++i)
            {
                const bool inside = i + 1 >= 2 && i + 1 < 8 && j + 1 >= 2 && j + 1 < 8;
                const auto expected = inside ? foreground.getPixelAt (i + 1, j + 1) : juce::Colours::transparentBlack;
                EXPECT_EQ (cut.getPixelAt (i, j), expected) << i << ", " << j;
            }
        EXPECT_EQ (pv::opaqueBoundsOf (cut), juce::Rectangle<int> (1, 1, 6, 6));
    }
}

TEST (NeutralCutOut, NeverReadsOutsideTheForeground)
{
    // The 5 × 5 foreground ends before the square does, so only pixels 2..4 can be kept: (2, 2, 3,
    // 3).
    juce::Image foreground (juce::Image::ARGB, 5, 5, true);
    foreground.clear (foreground.getBounds(), juce::Colours::white);

    const auto cut = pv::cutOutAlongOutline (foreground, { 0, 0, 10, 10 }, square());
    EXPECT_EQ (pv::opaqueBoundsOf (cut), juce::Rectangle<int> (2, 2, 3, 3));
    EXPECT_EQ (cut.getPixelAt (6, 6).getAlpha(), 0);

    // A null foreground, a zero width or a negative height each give an image that is not valid.
    EXPECT_FALSE (pv::cutOutAlongOutline (juce::Image(), { 0, 0, 10, 10 }, square()).isValid());
    EXPECT_FALSE (pv::cutOutAlongOutline (foreground, { 0, 0, 0, 10 }, square()).isValid());
    EXPECT_FALSE (pv::cutOutAlongOutline (foreground, { 0, 0, 10, -1 }, square()).isValid());
}

TEST (NeutralCutOut, OpaqueBoundsCountAlphaFromThree)
{
    struct Case { juce::uint8 alpha; juce::Rectangle<int> bounds; };
    // Alpha 1 and 2 do not count, while 3 and above do. The second pixel at (6, 3) always has
    // alpha 2, so it never widens the bounds.
    for (auto c : { Case { 1, {} }, Case { 2, {} }, Case { 3, { 4, 1, 1, 1 } }, Case { 255, { 4, 1, 1, 1 } } })
    {
        juce::Image image (juce::Image::ARGB, 8, 4, true);
        image.setPixelAt (4, 1, juce::Colours::white.withAlpha (c.alpha));
        image.setPixelAt (6, 3, juce::Colours::white.withAlpha ((juce::uint8) 2));
        EXPECT_EQ (pv::opaqueBoundsOf (image), c.bounds) << (int) c.alpha;
    }
    // A null image gives the empty rectangle.
    EXPECT_EQ (pv::opaqueBoundsOf (juce::Image()), juce::Rectangle<int>());
}

// The cut-out decides a whole row at a time; it must keep exactly the pixels the path's own point
// test keeps, on the real figures and on outlines made to catch the edge cases: curves, even-odd
// filling, a subpath left open, edges running through pixel centres, and outlines reaching past
// the foreground.
TEST (NeutralCutOut, KeepsExactlyThePixelsThePathsPointTestKeeps)
{
    // The figures' own outlines are tried on the real foreground art, loaded from the embedded
    // data.
    const auto foreground = juce::ImageFileFormat::loadFrom (KorvaneArtwork::foreground_png, (size_t) KorvaneArtwork::foreground_pngSize);
    ASSERT_TRUE (foreground.isValid());
    ASSERT_EQ (foreground.getFormat(), juce::Image::ARGB);

    for (const auto& source : pv::characterSources())
    {
        SCOPED_TRACE (source.name);
        const auto cut = pv::cutOutAlongOutline (foreground, source.sourceBounds, source.outline);
        // The row-wise cut-out must match the pixel-by-pixel reference, with no pixel differing.
        EXPECT_EQ (testsupport::differingStoredPixels (cut, cutOutPixelByPixel (foreground, source.sourceBounds, source.outline)), 0);
    }

    juce::Path ellipse;
    ellipse.addEllipse (20.3f, 31.7f, 140.0f, 97.5f);
    juce::Path star;
    star.addStar ({ 90.0f, 80.0f }, 7, 20.0f, 70.0f, 0.3f);
    star.setUsingNonZeroWinding (false);
    juce::Path overlapping;
    overlapping.addRectangle (10.0f, 10.0f, 100.0f, 60.0f);
    overlapping.addRectangle (50.0f, 30.0f, 100.0f, 60.0f);
    juce::Path evenOddOverlapping (overlapping);
    // With even-odd filling, the overlap of the two rectangles is left out, unlike in the non-zero
    // version.
    evenOddOverlapping.setUsingNonZeroWinding (false);
    juce::Path open;
    open.startNewSubPath (12.5f, 12.5f);
    open.lineTo (170.5f, 40.5f);
    open.lineTo (60.5f, 150.5f);
    juce::Path centres;
    // Edges at .5 run exactly through pixel centres, where the row-wise method and the point test
    // are most likely to part.
    centres.addRectangle (4.5f, 4.5f, 100.0f, 50.0f);
    centres.addTriangle (30.5f, 60.5f, 150.5f, 60.5f, 90.5f, 150.5f);
    juce::Path spiky;
    spiky.startNewSubPath (0.5f, 0.5f);
    // Sixty points with y stepping by (k × 37) mod 41 give many short, steep edges.
    for (int k = 0; k < 60; ++k)
        spiky.lineTo ((float) (k * 3) + 0.5f, (float) ((k * 37) % 41) + 100.5f);
    spiky.closeSubPath();
    juce::Path past;
    // The rectangle starts left of the foreground, and the case's area starts at x −40. The
    // columns without source pixels must stay transparent in both images.
    past.addRectangle (-30.0f, 120.0f, 90.0f, 400.0f);

    struct Case
    {
        const char* name;
        const juce::Path& path;
        juce::Rectangle<int> area;
    };
    const Case cases[] {
        { "ellipse", ellipse, { 0, 0, 200, 160 } },
        { "even-odd star", star, { 0, 0, 200, 160 } },
        { "overlapping, non-zero", overlapping, { 0, 0, 200, 160 } },
        { "overlapping, even-odd", evenOddOverlapping, { 0, 0, 200, 160 } },
        { "open subpath", open, { 0, 0, 200, 160 } },
        { "edges through pixel centres", centres, { 0, 0, 200, 160 } },
        { "many short edges", spiky, { 0, 0, 200, 160 } },
        { "past the foreground's edge", past, { -40, 100, 200, 460 } },
    };
    // Colour and alpha vary with position (alpha runs from 192 to 255 with x), so any wrong byte
    // shows in the comparison.
    juce::Image small (juce::Image::ARGB, 180, 1080, true);
    for (int y = 0; y < small.getHeight(); ++y)
        for (int x = 0; x < small.getWidth(); ++x)
            small.setPixelAt (x, y, juce::Colour ((juce::uint8) x, (juce::uint8) y, (juce::uint8) (x ^ y), (juce::uint8) (255 - (x & 63))));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (testsupport::differingStoredPixels (pv::cutOutAlongOutline (small, c.area, c.path), cutOutPixelByPixel (small, c.area, c.path)), 0);
    }
}
