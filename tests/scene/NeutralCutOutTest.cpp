// Cutting a calm figure out of the foreground art along its outline.

#include "scene/NeutralCutOut.h"

#include <gtest/gtest.h>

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
} // namespace

TEST (NeutralCutOut, KeepsOnlyPixelsWhoseCentresLieInsideTheOutline)
{
    for (auto format : { juce::Image::ARGB, juce::Image::RGB })
    {
        SCOPED_TRACE (format == juce::Image::ARGB ? "ARGB foreground" : "RGB foreground");
        juce::Image foreground (format, 12, 12, true);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                foreground.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 20), (juce::uint8) (y * 20), 90));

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
    juce::Image foreground (juce::Image::ARGB, 5, 5, true);
    foreground.clear (foreground.getBounds(), juce::Colours::white);

    const auto cut = pv::cutOutAlongOutline (foreground, { 0, 0, 10, 10 }, square());
    EXPECT_EQ (pv::opaqueBoundsOf (cut), juce::Rectangle<int> (2, 2, 3, 3));
    EXPECT_EQ (cut.getPixelAt (6, 6).getAlpha(), 0);

    EXPECT_FALSE (pv::cutOutAlongOutline (juce::Image(), { 0, 0, 10, 10 }, square()).isValid());
    EXPECT_FALSE (pv::cutOutAlongOutline (foreground, { 0, 0, 0, 10 }, square()).isValid());
    EXPECT_FALSE (pv::cutOutAlongOutline (foreground, { 0, 0, 10, -1 }, square()).isValid());
}

TEST (NeutralCutOut, OpaqueBoundsCountAlphaFromThree)
{
    struct Case { juce::uint8 alpha; juce::Rectangle<int> bounds; };
    for (auto c : { Case { 1, {} }, Case { 2, {} }, Case { 3, { 4, 1, 1, 1 } }, Case { 255, { 4, 1, 1, 1 } } })
    {
        juce::Image image (juce::Image::ARGB, 8, 4, true);
        image.setPixelAt (4, 1, juce::Colours::white.withAlpha (c.alpha));
        image.setPixelAt (6, 3, juce::Colours::white.withAlpha ((juce::uint8) 2));
        EXPECT_EQ (pv::opaqueBoundsOf (image), c.bounds) << (int) c.alpha;
    }
    EXPECT_EQ (pv::opaqueBoundsOf (juce::Image()), juce::Rectangle<int>());
}
