// Pictures painted once and kept: a copy drawn back gives the painting's pixels, only its visible
// part is kept (in pages of its own), an opaque painting is kept whole without an alpha channel,
// and only a context drawing one pixel per device pixel is one that copies stand in for.
#include "imaging/PaintedCopy.h"

#include "imaging/PageBackedImage.h"
#include "tests/support/RecordingGraphicsContext.h"
#include "tests/support/StoredPixels.h"

#include <gtest/gtest.h>

namespace
{
// The size of the backdrop and canvas; the "nothing visible" case paints all of it.
constexpr int width = 160, height = 120;

// One painting: the area offered to it, whether it covers every pixel of that area, and where its
// kept pixels are expected to land.
struct CopyCase
{
    const char* what;
    juce::Rectangle<int> area;
    bool opaque;
    std::function<void (juce::Graphics&)> paint;
    /** Where the kept pixels go; empty when nothing is to be kept. */
    juce::Rectangle<int> kept;
};

// The first case shows that the part kept is the box of touched pixels, not the area offered. The
// fill spans x 30.5 to 71.5 and y 40.25 to 57.25, so it touches pixels 30 to 71 and 40 to 57,
// giving 42 by 18 at (30, 40).
const CopyCase copyCases[] {
    { "a translucent shape with soft edges inside a larger area", { 10, 20, 120, 90 }, false, [] (juce::Graphics& g)
      {
          g.setColour (juce::Colours::crimson.withAlpha (0.6f));
          g.fillRect (30.5f, 40.25f, 41.0f, 17.0f);
      },
      { 30, 40, 42, 18 } },
    { "an opaque picture", { 5, 7, 100, 80 }, true, [] (juce::Graphics& g)
      {
          g.fillAll (juce::Colours::beige);
          g.setColour (juce::Colours::teal);
          g.fillEllipse (20.3f, 15.7f, 50.0f, 40.0f);
      },
      { 5, 7, 100, 80 } },
    { "a painting that leaves nothing visible", { 0, 0, width, height }, false, [] (juce::Graphics& g)
      {
          // Fully transparent, so the copy must come out empty, just like a copy of an empty area.
          g.setColour (juce::Colours::transparentBlack);
          g.fillAll();
      },
      {} },
    { "an empty area", { 40, 40, 0, 10 }, false, [] (juce::Graphics&) { ADD_FAILURE() << "painted for an empty area"; }, {} },
};

// An opaque backdrop, so that translucent pixels drawn over it show how they blend.
juce::Image backdrop()
{
    juce::Image image (juce::Image::ARGB, width, height, false);
    image.clear (image.getBounds(), juce::Colours::darkslategrey);
    return image;
}
} // namespace

TEST (PaintedCopy, KeepsOnlyTheVisiblePartInPagesAndDrawsThePaintingsPixels)
{
    for (const auto& c : copyCases)
    {
        SCOPED_TRACE (c.what);
        const auto copy = imaging::PaintedCopy::paint (c.area, c.paint, c.opaque);
        // A copy is empty exactly when there is nothing to keep.
        ASSERT_EQ (copy.isEmpty(), c.kept.isEmpty());

        auto drawn = backdrop();
        {
            juce::Graphics g (drawn);
            copy.drawTo (g);
        }
        auto expected = backdrop();
        // The expected picture is the painting drawn straight into the clip. With nothing kept it
        // stays the bare backdrop, so the empty-area painting is never called.
        if (! c.kept.isEmpty())
        {
            juce::Graphics g (expected);
            g.reduceClipRegion (c.area);
            c.paint (g);
        }
        EXPECT_EQ (testsupport::differingStoredPixels (drawn, expected), 0);

        if (copy.isEmpty())
        {
            EXPECT_EQ (copy.bytes(), 0u);
            continue;
        }
        // The copy's position and image size together must give the expected kept rectangle.
        EXPECT_EQ (juce::Rectangle<int> (copy.position.x, copy.position.y, copy.image.getWidth(), copy.image.getHeight()), c.kept);
        EXPECT_EQ (copy.image.getFormat(), c.opaque ? juce::Image::RGB : juce::Image::ARGB);
        EXPECT_TRUE (imaging::isPageBacked (copy.image));
        // The byte count may hold less than one extra pixel per row of padding. For the 42 by 18
        // ARGB case, that is at least 3024 bytes and under 3096.
        EXPECT_GE (copy.bytes(), (size_t) (c.kept.getWidth() * c.kept.getHeight() * (c.opaque ? 3 : 4)));
        EXPECT_LT (copy.bytes(), (size_t) ((c.kept.getWidth() + 1) * c.kept.getHeight() * (c.opaque ? 3 : 4)));
    }
}

TEST (PaintedCopy, OnlyASoftwareContextAtOnePixelPerDevicePixelUsesCopies)
{
    // A software image to draw into, so every case below differs only in how its transform has
    // been set.
    juce::Image canvas (juce::Image::ARGB, width, height, true);
    const struct
    {
        const char* what;
        std::function<void (juce::Graphics&)> prepare;
        bool usesCopies;
    } cases[] {
        { "as it comes", [] (juce::Graphics&) {}, true },
        { "moved", [] (juce::Graphics& g) { g.setOrigin ({ -13, 7 }); }, true },
        { "scaled, as on a display of two pixels per point", [] (juce::Graphics& g) { g.addTransform (juce::AffineTransform::scale (2.0f)); }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::Graphics g (canvas);
        c.prepare (g);
        // Moving the origin keeps one pixel per device pixel. A scale of 2 does not, so copies are
        // not used for it.
        EXPECT_EQ (imaging::contextUsesCopies (g), c.usesCopies);
    }

    // Even without any transform, a context that only records calls is not one that copies stand
    // in for.
    stagetest::RecordingGraphicsContext recording ({ 0, 0, width, height });
    juce::Graphics g (recording);
    EXPECT_FALSE (imaging::contextUsesCopies (g));
}
