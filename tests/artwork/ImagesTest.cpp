#include "tests/support/ArtworkTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using artworktest::decode;
using artworktest::entries;

namespace
{
    float brightness (const juce::Image& image, int x, int y)
    {
        return image.getPixelAt (x, y).getBrightness();
    }

    // The Fun backdrop as the editor composites it: the redone patch replaces its rectangle,
    // the bottom fire patch is blended over at (16, 640).
    juce::Image compositedBackdrop()
    {
        auto background = decode ("background.png").createCopy();
        juce::Graphics g (background);
        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (545, 674, 370, 265);
            g.drawImageAt (decode ("background-redo.png"), 0, 0);
        }
        g.drawImageAt (decode ("bottom_fire_background_patch.png"), 16, 640);
        return background;
    }

    // How far the dark face under a dial reaches from the rectangle's centre in each
    // direction: the first pixel at least as bright as `edge` ends it.
    struct Reach { int left, right, up, down; };

    Reach darkReach (const juce::Image& image, juce::Rectangle<float> r, float edge, int limit)
    {
        auto cx = (int) std::floor (r.getCentreX()), cy = (int) std::floor (r.getCentreY());
        auto walk = [&] (int dx, int dy)
        {
            for (int d = 0; d <= limit; ++d)
                if (brightness (image, cx + dx * d, cy + dy * d) >= edge)
                    return d;
            return limit + 1;
        };
        return { walk (-1, 0), walk (1, 0), walk (0, -1), walk (0, 1) };
    }

    void expectFaceUnder (const juce::Image& image, juce::Rectangle<float> dial)
    {
        auto reach = darkReach (image, dial, 0.45f, 120);
        auto cx = (int) std::floor (dial.getCentreX()), cy = (int) std::floor (dial.getCentreY());
        auto faceCentreX = ((cx - reach.left) + (cx + reach.right)) * 0.5f;
        auto faceCentreY = ((cy - reach.up) + (cy + reach.down)) * 0.5f;

        // A face filling most of the rectangle, centred on it, not spilling out of it.
        EXPECT_NEAR (faceCentreX, dial.getCentreX(), 2.0f);
        EXPECT_NEAR (faceCentreY, dial.getCentreY(), 2.0f);
        EXPECT_GT ((float) (reach.left + reach.right), dial.getWidth() * 0.6f);
        EXPECT_LT ((float) (reach.left + reach.right), dial.getWidth());
        EXPECT_GT ((float) (reach.up + reach.down), dial.getHeight() * 0.6f);
        EXPECT_LT ((float) (reach.up + reach.down), dial.getHeight());
    }

    void expectLightPlate (const juce::Image& image, juce::Rectangle<float> plate)
    {
        // Ink readout text needs a light plate: its inner part is all light.
        auto inner = plate.reduced (plate.getWidth() * 0.1f, plate.getHeight() * 0.25f).toNearestInt();
        for (int y = inner.getY(); y < inner.getBottom(); ++y)
            for (int x = inner.getX(); x < inner.getRight(); ++x)
                if (brightness (image, x, y) < 0.7f)
                {
                    ADD_FAILURE() << "dark pixel at " << x << ", " << y;
                    return;
                }
    }
}

TEST (ArtworkImages, EveryImageDecodesToItsTableSize)
{
    for (auto& e : entries())
    {
        SCOPED_TRACE (e.fileName);
        auto image = juce::ImageCache::getFromMemory (*e.data, e.size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), e.width);
        EXPECT_EQ (image.getHeight(), e.height);
        EXPECT_EQ (image.hasAlphaChannel(), e.hasAlpha);
    }
}

TEST (ArtworkImages, FunBackdropIsOpaque)
{
    // The editor is opaque and draws the backdrop over everything.
    auto image = decode ("background.png");
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    int transparent = 0;
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            transparent += data.getPixelColour (x, y).getAlpha() != 255 ? 1 : 0;
    EXPECT_EQ (transparent, 0);
}

TEST (ArtworkImages, BypassPlateDiffersFromTheCleanPlateOnlyByDarkLettering)
{
    // The overlay keeps, row by row, the span between the plate's first and last dark pixel:
    // the clean plate must be light throughout, and the lettered plate may differ from it
    // only in dark lettering and the soft edges right beside it.
    auto background = decode ("background.png");
    auto clean = decode ("bypass-clean.png");
    const juce::Rectangle<int> plate (1048, 37, 243, 64);
    const juce::Image::BitmapData a (background, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (clean, juce::Image::BitmapData::readOnly);
    std::vector<juce::Point<int>> softEdges;
    std::vector<std::vector<bool>> dark ((size_t) plate.getHeight(), std::vector<bool> ((size_t) plate.getWidth()));
    int lettering = 0, outside = 0, darkClean = 0;

    for (int y = 0; y < a.height; ++y)
    {
        for (int x = 0; x < a.width; ++x)
        {
            auto pa = a.getPixelColour (x, y), pb = b.getPixelColour (x, y);
            auto inPlate = plate.contains (x, y);

            if (inPlate && pb.getBrightness() < 0.55f)
                ++darkClean;

            if (pa.getARGB() == pb.getARGB())
                continue;

            if (! inPlate)
                ++outside;
            else if (pa.getBrightness() < 0.55f)
            {
                ++lettering;
                dark[(size_t) (y - plate.getY())][(size_t) (x - plate.getX())] = true;
            }
            else
                softEdges.push_back ({ x - plate.getX(), y - plate.getY() });
        }
    }

    EXPECT_EQ (outside, 0);
    EXPECT_EQ (darkClean, 0);
    EXPECT_GT (lettering, 1500);

    int stray = 0;
    for (auto p : softEdges)
    {
        bool besideDark = false;
        for (int dy = -2; dy <= 2 && ! besideDark; ++dy)
            for (int dx = -2; dx <= 2 && ! besideDark; ++dx)
                besideDark = juce::isPositiveAndBelow (p.y + dy, plate.getHeight())
                          && juce::isPositiveAndBelow (p.x + dx, plate.getWidth())
                          && dark[(size_t) (p.y + dy)][(size_t) (p.x + dx)];
        stray += besideDark ? 0 : 1;
    }
    EXPECT_EQ (stray, 0);
}

TEST (ArtworkImages, FunDialFacesAndReadoutPlatesLieUnderTheirControls)
{
    // Drive, output and mix sit on the composited backdrop.
    const juce::Rectangle<float> dials[] = { { 171, 859, 133, 132 }, { 936, 862, 128, 125 }, { 1184, 860, 132, 130 } };
    const juce::Rectangle<float> readouts[] = { { 177, 1000, 112, 35 }, { 935, 1000, 118, 35 }, { 1188, 1000, 119, 35 } };
    auto backdrop = compositedBackdrop();

    for (size_t k = 0; k < 3; ++k)
    {
        SCOPED_TRACE ("dial " + std::to_string (k));
        expectFaceUnder (backdrop, dials[k]);
        expectLightPlate (backdrop, readouts[k]);
    }
}

TEST (ArtworkImages, TiltFaceAndPlateAreWhereThePatchAndTheOverlayTakeThem)
{
    // The redone patch carries them under the tilt dial and its readout; the plain backdrop
    // keeps them where the overlay lifts them from to draw them over the stage.
    auto redo = decode ("background-redo.png");
    expectFaceUnder (redo, { 676, 676, 102, 104 });
    expectLightPlate (redo, { 665, 845, 118, 35 });

    auto plain = decode ("background.png");
    expectFaceUnder (plain, { 676, 728, 97, 97 });
    expectLightPlate (plain, { 665, 871, 115, 30 });
}

TEST (ArtworkImages, SeriousKnobWellsAreCentredOnTheFaceCentres)
{
    auto serious = decode ("serious_background.png");
    const juce::Point<float> centres[] = { { 223, 514 }, { 558, 514 }, { 888, 514 }, { 1218, 514 } };

    for (auto c : centres)
    {
        SCOPED_TRACE (c.toString());
        // The flat top of each knob ends in a light chamfer ring just inside the grip.
        auto reach = darkReach (serious, { c.x - 0.5f, c.y - 0.5f, 1.0f, 1.0f }, 0.26f, 130);
        EXPECT_NEAR ((reach.right - reach.left) * 0.5f, 0.0f, 1.0f);
        EXPECT_NEAR ((reach.down - reach.up) * 0.5f, 0.0f, 1.0f);
        EXPECT_NEAR ((float) reach.left, 101.0f, 3.0f);
        EXPECT_NEAR ((float) reach.up, 101.0f, 3.0f);
    }
}

TEST (ArtworkImages, SeriousBypassAndDetailsButtonsAreLetteredOnThePanel)
{
    // In Serious the live Bypass toggle and DETAILS button draw only hover and lit marks, so
    // the panel itself must show the two buttons with their names, inside their rectangles.
    auto serious = decode ("serious_background.png");
    const juce::Rectangle<int> buttons[] = { { 1033, 85, 182, 71 }, { 1224, 85, 159, 71 } };

    for (auto r : buttons)
    {
        SCOPED_TRACE (r.toString());
        juce::Rectangle<int> lettering;
        int light = 0;

        for (int y = r.getY() - 6; y < r.getBottom() + 6; ++y)
            for (int x = r.getX() - 6; x < r.getRight() + 6; ++x)
                if (brightness (serious, x, y) > 0.8f)
                {
                    ++light;
                    lettering = lettering.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                                    : lettering.getUnion ({ x, y, 1, 1 });
                }

        EXPECT_GT (light, 300);
        EXPECT_TRUE (r.reduced (8).contains (lettering)) << lettering.toString();
        EXPECT_NEAR (lettering.getCentreX(), r.getCentreX(), 4);
        EXPECT_NEAR (lettering.getCentreY(), r.getCentreY(), 4);
    }
}

TEST (ArtworkImages, HeaderBylineSitsOnTheSeriousPanelWithoutASeam)
{
    // The editor draws the byline at (98, 136) over the Serious backdrop: away from its
    // lettering it is exactly the panel beneath it.
    auto panel = decode ("serious_background.png");
    auto byline = decode ("header_byline.png");
    int edgeMismatches = 0, same = 0;

    for (int y = 0; y < byline.getHeight(); ++y)
    {
        for (int x = 0; x < byline.getWidth(); ++x)
        {
            auto equal = byline.getPixelAt (x, y) == panel.getPixelAt (98 + x, 136 + y);
            same += equal ? 1 : 0;
            auto edge = y == 0 || y == byline.getHeight() - 1 || x == byline.getWidth() - 1;
            edgeMismatches += edge && ! equal ? 1 : 0;
        }
    }

    EXPECT_EQ (edgeMismatches, 0);
    EXPECT_GT (same, byline.getWidth() * byline.getHeight() / 2);
    EXPECT_LT (same, byline.getWidth() * byline.getHeight());
}
