// The copies the stage draws its frames from: a copy gives the pixels drawing through the
// transform gives, whatever the clip; copies are reused, bounded and dropped with the size;
// a context that is no software renderer gets the image itself.
#include "harness/StageRepaintReplay.h"
#include "imaging/TransformedImageCache.h"
#include "tests/support/RecordingGraphicsContext.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Quality = juce::Graphics::ResamplingQuality;

// The side of the square backdrop, and the stage size given to useForSize.
constexpr int size = 240;

// A sprite with soft, uneven edges and fine detail, so that any change of sampling shows.
juce::Image sprite()
{
    // Random is seeded with 5, so every call draws the same sprite with the same pixel values.
    juce::Image image (juce::Image::ARGB, 97, 131, true);
    juce::Graphics g (image);
    juce::Random random (5);
    for (int k = 0; k < 60; ++k)
    {
        g.setColour (juce::Colour ((juce::uint32) random.nextInt()).withAlpha ((float) random.nextDouble()));
        g.fillEllipse (random.nextFloat() * 90.0f, random.nextFloat() * 124.0f, 2.0f + random.nextFloat() * 30.0f,
                       2.0f + random.nextFloat() * 30.0f);
    }
    return image;
}

juce::Image backdrop()
{
    // An opaque gradient gives each pixel its own colour, so blending and resampling errors stand
    // out.
    juce::Image image (juce::Image::ARGB, size, size, false);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colours::darkblue, 0.0f, 0.0f, juce::Colours::orange, (float) size, (float) size, false));
    g.fillAll();
    return image;
}

struct TransformCase
{
    const char* what;
    juce::AffineTransform transform;
    Quality quality;
};

// The last case lands the sprite beyond the right edge (180.3 + 97 × 1.1 ≈ 287 > 240) and above
// the top (−20.7).
const TransformCase transformCases[] {
    { "scaled down, fractional offset", juce::AffineTransform::scale (0.6215f).translated (40.37f, 12.81f), juce::Graphics::highResamplingQuality },
    { "scaled and turned", juce::AffineTransform::scale (0.83f).translated (70.2f, 30.6f).rotated (0.21f, 110.0f, 120.0f), juce::Graphics::highResamplingQuality },
    { "stretched, medium quality", juce::AffineTransform::scale (1.243f, 1.71f).translated (-10.4f, 5.5f), juce::Graphics::mediumResamplingQuality },
    { "doubled", juce::AffineTransform::scale (2.0f).translated (16.0f, 16.0f), juce::Graphics::highResamplingQuality },
    { "crossing the edge", juce::AffineTransform::scale (1.1f).translated (180.3f, -20.7f), juce::Graphics::highResamplingQuality },
};

// The whole stage, an inner rectangle, and a column 13 pixels wide running from top to bottom.
const juce::Rectangle<int> clips[] { { 0, 0, size, size }, { 37, 41, 90, 77 }, { 101, 0, 13, size } };

// The reference: the same image drawn straight through the Graphics transform and quality, inside
// the clip.
juce::Image drawnDirectly (const juce::Image& image, const TransformCase& c, juce::Rectangle<int> clip)
{
    auto picture = backdrop();
    juce::Graphics g (picture);
    g.reduceClipRegion (clip);
    g.setImageResamplingQuality (c.quality);
    g.drawImageTransformed (image, c.transform, false);
    return picture;
}

// Only the Graphics carries the clip; the stage bounds passed to the cache are always the whole
// square.
juce::Image drawnFromCopy (imaging::TransformedImageCache& cache, const juce::Image& image, const TransformCase& c, juce::Rectangle<int> clip)
{
    auto picture = backdrop();
    juce::Graphics g (picture);
    g.reduceClipRegion (clip);
    cache.draw (g, image, c.transform, c.quality, { 0, 0, size, size });
    return picture;
}
} // namespace

TEST (TransformedImageCache, ACopyGivesThePixelsOfDrawingThroughTheTransform)
{
    const auto image = sprite();
    for (const auto& c : transformCases)
    {
        SCOPED_TRACE (c.what);
        imaging::TransformedImageCache cache (100.0);
        cache.useForSize (size, size);
        // The full picture exactly; inside a smaller clip (as a repaint of part of the window)
        // the copy is the same copy, so the part equals the part of the full picture.
        const auto full = drawnFromCopy (cache, image, c, clips[0]);
        // differenceBetween reports the number of differing pixels, the largest channel step, and
        // where they are.
        const auto direct = stagetest::differenceBetween (full, drawnDirectly (image, c, clips[0]));
        EXPECT_EQ (direct.pixels, 0) << "largest step " << direct.largestStep << " in " << direct.where.toString();

        for (const auto& clip : clips)
        {
            // The expected picture is the full picture from the copy, cropped by the clip over a
            // fresh backdrop.
            auto expected = backdrop();
            {
                juce::Graphics g (expected);
                g.reduceClipRegion (clip);
                g.drawImageAt (full, 0, 0);
            }
            EXPECT_EQ (stagetest::differenceBetween (drawnFromCopy (cache, image, c, clip), expected).pixels, 0) << clip.toString();
        }
        // Four draws under three different clips still leave a single copy, because the clip is
        // not part of what picks a copy.
        EXPECT_EQ (cache.copyCount(), 1u);
    }
}

TEST (TransformedImageCache, CopiesAreKeptPerImageTransformQualityAndLimitWithinTheBudget)
{
    const auto image = sprite();
    // The same pixel values as image, but in a separate buffer, so the cache makes a separate copy
    // for it.
    const auto other = sprite().createCopy();
    juce::Image picture (juce::Image::ARGB, size, size, true);
    juce::Graphics g (picture);

    // Room for about two copies of the sprite at scale 1.
    imaging::TransformedImageCache cache (2.2 * 97.0 * 131.0 * 4.0 / (size * size));
    cache.useForSize (size, size);
    // The fractional offset of 0.5 in y keeps every draw resampled.
    const auto at = [] (float x) { return juce::AffineTransform::translation (x, 0.5f); };
    const juce::Rectangle<int> all { 0, 0, size, size };

    cache.draw (g, image, at (0.25f), juce::Graphics::highResamplingQuality, all);
    cache.draw (g, image, at (0.25f), juce::Graphics::highResamplingQuality, all);
    EXPECT_EQ (cache.copyCount(), 1u);

    cache.draw (g, other, at (0.25f), juce::Graphics::highResamplingQuality, all);
    EXPECT_EQ (cache.copyCount(), 2u);

    // A third copy pushes out the one used longest ago: `image` was used before `other`, so
    // after touching `image` again, `other` goes.
    cache.draw (g, image, at (0.25f), juce::Graphics::highResamplingQuality, all);
    // A new offset is a new transform, so a third copy is made and the budget forces one copy out.
    cache.draw (g, image, at (1.25f), juce::Graphics::highResamplingQuality, all);
    EXPECT_EQ (cache.copyCount(), 2u);
    EXPECT_LE (cache.bytesHeld(), cache.budgetBytes());
    const auto made = cache.copiesMade();
    cache.draw (g, image, at (1.25f), juce::Graphics::highResamplingQuality, all);
    cache.draw (g, image, at (0.25f), juce::Graphics::highResamplingQuality, all);
    // copiesMade counts every copy ever made, not the copies held now, so it shows whether a draw
    // reused a copy.
    EXPECT_EQ (cache.copiesMade(), made) << "the copy used last before the new one was kept";
    cache.draw (g, other, at (0.25f), juce::Graphics::highResamplingQuality, all);
    EXPECT_EQ (cache.copiesMade(), made + 1) << "the copy used longest ago went";

    // Another quality into smaller bounds is yet another copy, and the budget still holds.
    cache.draw (g, image, at (0.25f), juce::Graphics::lowResamplingQuality, { 0, 0, 50, 50 });
    EXPECT_LE (cache.bytesHeld(), cache.budgetBytes());

    // Asking again for the same size keeps the copies; any other size drops them all.
    cache.useForSize (size, size);
    EXPECT_GT (cache.copyCount(), 0u);
    cache.useForSize (size + 1, size);
    EXPECT_EQ (cache.copyCount(), 0u);
    EXPECT_EQ (cache.bytesHeld(), 0u);
}

TEST (TransformedImageCache, AnImageLandingOutsideTheLimitDrawsNothingAndAnyOtherContextGetsTheImage)
{
    const auto image = sprite();
    imaging::TransformedImageCache cache (100.0);
    cache.useForSize (size, size);

    auto picture = backdrop();
    {
        juce::Graphics g (picture);
        // At x = 300.5 the sprite falls entirely right of the 240-wide bounds, so nothing is drawn
        // and nothing is kept.
        cache.draw (g, image, juce::AffineTransform::translation (300.5f, 10.0f), juce::Graphics::highResamplingQuality, { 0, 0, size, size });
    }
    EXPECT_EQ (stagetest::differenceBetween (picture, backdrop()).pixels, 0);
    EXPECT_EQ (cache.bytesHeld(), 0u);

    stagetest::RecordingGraphicsContext context ({ 0, 0, size, size });
    juce::Graphics g (context);
    const auto t = transformCases[1].transform;
    cache.draw (g, image, t, juce::Graphics::mediumResamplingQuality, { 0, 0, size, size });
    // A context that only records gets the original pixel data, its quality and its transform
    // unchanged, in a single call.
    ASSERT_EQ (context.drawn.size(), 1u);
    EXPECT_EQ (context.drawn[0].image.getPixelData(), image.getPixelData());
    EXPECT_EQ (context.drawn[0].quality, juce::Graphics::mediumResamplingQuality);
    EXPECT_FLOAT_EQ (context.drawn[0].transform.mat01, t.mat01);
    EXPECT_FLOAT_EQ (context.drawn[0].transform.mat12, t.mat12);
}

TEST (TransformedImageCache, AClipDrawnWithTheCopyCutsTheImageEdgesItMeetsAsDrawingInPlaceDoes)
{
    // The smoke cover's case: the clip's edge lies on the image's edge, between pixels, and
    // the image is drawn half transparent.
    const auto image = sprite();
    // Slightly different x and y scales, so no pixel edge lines up by chance.
    const auto view = juce::AffineTransform::scale (0.6215f, 0.6213f);
    // Before the view, the sprite covers 16 to 210 by 16 to 278 (97 × 2 by 131 × 2). That is
    // exactly the clip rectangle, so the clip's edges fall on the image's edges.
    const auto placement = juce::AffineTransform::scale (2.0f).translated (16.0f, 16.0f).followedBy (view);
    juce::Path clip;
    // With even-odd filling, the rounded rectangle inside becomes a hole in the clip.
    clip.setUsingNonZeroWinding (false);
    clip.addRectangle (16.0f, 16.0f, 194.0f, 262.0f);
    clip.addRoundedRectangle (60.0f, 90.0f, 70.0f, 40.0f, 20.0f);

    for (const float opacity : { 1.0f, 0.5f })
    {
        SCOPED_TRACE (opacity);
        auto direct = backdrop();
        {
            juce::Graphics g (direct);
            g.reduceClipRegion (clip, view);
            g.setOpacity (opacity);
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImageTransformed (image, placement, false);
        }

        imaging::TransformedImageCache cache (100.0);
        cache.useForSize (size, size);
        auto copied = backdrop();
        {
            juce::Graphics g (copied);
            g.setOpacity (opacity);
            // The cache receives the clip path together with the view it is expressed in, where
            // the direct draw put them on the Graphics.
            cache.draw (g, image, placement, juce::Graphics::highResamplingQuality, { 0, 0, size, size }, &clip, view);
        }

        const auto difference = stagetest::differenceBetween (copied, direct);
        if (opacity == 1.0f)
        {
            EXPECT_EQ (difference.pixels, 0);
        }
        // Half transparent, the pixels the edges cut lose their opacity in two roundings instead of one.
        EXPECT_LE (difference.largestStep, 1) << difference.where.toString();

        // Another clip is another copy.
        auto moved = clip;
        // Moving the clip by one unit must give a new copy, so a clip passed to draw does take
        // part in picking a copy.
        moved.applyTransform (juce::AffineTransform::translation (1.0f, 0.0f));
        juce::Graphics g (copied);
        cache.draw (g, image, placement, juce::Graphics::highResamplingQuality, { 0, 0, size, size }, &moved, view);
        EXPECT_EQ (cache.copyCount(), 2u);
    }
}

TEST (TransformedImageCache, StagesOfOneSizeShareTheCopiesOfTheSamePixelsUntilTheLastLetsGo)
{
    // Two windows cut their frames from one decoded atlas: two image objects, the same pixels.
    juce::Image atlas (juce::Image::ARGB, 200, 140, true);
    {
        juce::Graphics g (atlas);
        g.drawImageAt (sprite(), 0, 0);
        g.drawImageAt (sprite(), 100, 0);
    }
    // Both frames show the same atlas pixels through separate Image objects.
    const auto frameOfFirst = atlas.getClippedImage ({ 100, 0, 97, 131 });
    const auto frameOfSecond = atlas.getClippedImage ({ 100, 0, 97, 131 });
    const auto otherFrame = atlas.getClippedImage ({ 0, 0, 97, 131 });
    const auto t = transformCases[0].transform;

    // Shared caches are found by purpose and stage size. The same pair gives the same instance;
    // another size or another purpose gives a different one.
    auto first = imaging::sharedTransformedImageCache ("test frames", size, size, 100.0);
    auto second = imaging::sharedTransformedImageCache ("test frames", size, size, 100.0);
    EXPECT_EQ (first, second);
    EXPECT_NE (first, imaging::sharedTransformedImageCache ("test frames", size + 4, size + 3, 100.0));
    EXPECT_NE (first, imaging::sharedTransformedImageCache ("other purpose", size, size, 100.0));

    auto picture = backdrop();
    juce::Graphics g (picture);
    first->draw (g, frameOfFirst, t, juce::Graphics::highResamplingQuality, { 0, 0, size, size });
    second->draw (g, frameOfSecond, t, juce::Graphics::highResamplingQuality, { 0, 0, size, size });
    // The second frame reused the copy made for the first, so copies follow the pixels and region,
    // not the Image object.
    EXPECT_EQ (first->copyCount(), 1u);
    second->draw (g, otherFrame, t, juce::Graphics::highResamplingQuality, { 0, 0, size, size });
    EXPECT_EQ (first->copyCount(), 2u);

    first.reset();
    // The copies outlive first while second still holds the cache. After the last holder lets go,
    // the next request finds no copies.
    EXPECT_EQ (imaging::sharedTransformedImageCache ("test frames", size, size, 100.0)->copyCount(), 2u);
    second.reset();
    EXPECT_EQ (imaging::sharedTransformedImageCache ("test frames", size, size, 100.0)->copyCount(), 0u);
}
