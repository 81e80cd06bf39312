#include "editor/KorvaneForegroundOverlay.h"
#include "scene/SmokeEffects.h"
#include "tests/editor/PixelProbe.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const juce::Colour light { 0xffc8c8c8u };

struct PlateCase
{
    const char* name;
    std::vector<std::pair<int, juce::Colour>> marks; // pixels set in row 1 of a light plate
    int first, last;                                 // the copied span of row 1; first < 0: none
};

void PrintTo (const PlateCase& c, std::ostream* os)
{
    *os << c.name;
}

// The plate as the editor hands it over: a window into a larger image, not an image of its own.
juce::Image plateWith (const std::vector<std::pair<int, juce::Colour>>& marks)
{
    juce::Image artwork (juce::Image::ARGB, 300, 20, false);
    artwork.clear (artwork.getBounds(), light);
    auto plate = artwork.getClippedImage ({ 40, 5, 243, 4 });
    for (const auto& [x, colour] : marks)
        plate.setPixelAt (x, 1, colour);
    return plate;
}

class BypassPlate : public ::testing::TestWithParam<PlateCase>
{
};

TEST_P (BypassPlate, KeepsTheSpanFromTheFirstToTheLastDarkPixelOfEachRow)
{
    const auto& c = GetParam();
    const auto plate = plateWith (c.marks);
    const auto lettering = KorvaneForegroundOverlay::isolateBypassPlate (plate);

    ASSERT_TRUE (lettering.isValid());
    EXPECT_EQ (lettering.getBounds(), plate.getBounds());
    EXPECT_TRUE (lettering.hasAlphaChannel());
    EXPECT_TRUE (pixelprobe::isBlank (lettering, { 0, 0, 243, 1 })) << "rows without dark pixels stay transparent";
    EXPECT_TRUE (pixelprobe::isBlank (lettering, { 0, 2, 243, 2 }));

    for (int x = 0; x < plate.getWidth(); ++x)
    {
        const auto got = lettering.getPixelAt (x, 1);
        if (x >= c.first && x <= c.last && c.first >= 0)
            EXPECT_EQ (got.getARGB(), plate.getPixelAt (x, 1).getARGB()) << "x " << x;
        else
            EXPECT_EQ (got.getAlpha(), 0) << "x " << x;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Rows, BypassPlate,
    ::testing::Values (PlateCase { "brightest channel 140 is dark", { { 7, juce::Colour (140, 30, 90) } }, 7, 7 },
                       PlateCase { "brightest channel 141 is not", { { 7, juce::Colour (20, 141, 20) } }, -1, -1 },
                       PlateCase { "light pixels between dark ones are kept",
                                   { { 10, juce::Colours::black }, { 120, juce::Colour (0, 0, 90) }, { 200, juce::Colours::black } },
                                   10,
                                   200 },
                       PlateCase { "dark at both edges", { { 0, juce::Colours::black }, { 242, juce::Colours::black } }, 0, 242 },
                       PlateCase { "no dark pixel", {}, -1, -1 }),
    [] (const auto& info)
    {
        juce::String name (info.param.name);
        return name.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789").toStdString();
    });

TEST (BypassPlate, InvalidPlateGivesAnInvalidImage)
{
    EXPECT_FALSE (KorvaneForegroundOverlay::isolateBypassPlate ({}).isValid());
}

//==============================================================================
// Every layer in a colour of its own: the backdrop a pattern that differs from pixel to pixel, the
// finished stage front green, the plain backdrop blue, the plate black lettering on a light plate.
const juce::Colour mockupGreen { 0xff20c040u };
const juce::Colour plainBlue { 0xff2040d0u };

juce::Image patternedBackdrop()
{
    juce::Image image (juce::Image::ARGB, 1448, 1086, false);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < 1086; ++y)
        for (int x = 0; x < 1448; ++x)
            data.setPixelColour (x, y, juce::Colour ((juce::uint8) x, (juce::uint8) y, (juce::uint8) ((x >> 8) * 16 + (y >> 8)), (juce::uint8) 255));
    return image;
}

juce::Image filled (juce::Colour colour)
{
    juce::Image image (juce::Image::RGB, 1448, 1086, false);
    image.clear (image.getBounds(), colour);
    return image;
}

// The finished stage front with the left arrow's place painted red, to follow where the arrow
// layers take their pixels from.
const juce::Colour arrowRed { 0xffd02020u };
const juce::Rectangle<int> leftArrowPlace { 630, 716, 36, 67 };

juce::Image mockupWithRedLeftArrow()
{
    auto image = filled (mockupGreen);
    image.clear (leftArrowPlace, arrowRed);
    return image;
}

juce::Image letteredPlate()
{
    juce::Image plate (juce::Image::ARGB, 243, 64, false);
    plate.clear (plate.getBounds(), light);
    plate.clear ({ 20, 30, 50, 4 }, juce::Colours::black);
    return plate;
}

juce::Image render (KorvaneForegroundOverlay& overlay, int width = 1448, int height = 1086)
{
    overlay.setSize (width, height);
    return overlay.createComponentSnapshot (overlay.getLocalBounds(), true, 1.0f);
}

// The ground around the tilt dial and its readout; the overlay redraws the front of the stage there.
const juce::Rectangle<int> tiltArea { 545, 674, 370, 265 };

bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

TEST (ForegroundOverlay, WithoutSmokeEffectsDrawsEveryOtherLayerInPlace)
{
    const auto backdrop = patternedBackdrop();
    KorvaneForegroundOverlay overlay (backdrop, mockupWithRedLeftArrow(), filled (plainBlue), nullptr, letteredPlate());
    const auto image = render (overlay);

    // The strip below the stage window is the backdrop, pixel for pixel, outside the tilt ground.
    int mismatches = 0;
    for (int y = 770; y < 1086; ++y)
        for (int x = 0; x < 1448; ++x)
            if (! tiltArea.contains (x, y) && image.getPixelAt (x, y) != backdrop.getPixelAt (x, y))
                ++mismatches;
    EXPECT_EQ (mismatches, 0);

    // Above the strip only the front layers draw; the stage itself stays see-through.
    EXPECT_TRUE (pixelprobe::isBlank (image, { 16, 16, 500, 500 }));
    EXPECT_TRUE (pixelprobe::isBlank (image, { 1300, 200, 132, 500 }));

    EXPECT_TRUE (near (image.getPixelAt (727, 590), mockupGreen)) << "rounded cap of the tilt ground";
    EXPECT_TRUE (near (image.getPixelAt (620, 850), mockupGreen)) << "tilt ground beside the readout";
    EXPECT_TRUE (near (image.getPixelAt (728, 730), plainBlue)) << "tilt dial face";
    EXPECT_TRUE (near (image.getPixelAt (724, 863), plainBlue)) << "tilt readout plate";

    // The arrows are filled from a strip of the artwork's arrow colour (green here), and the
    // artwork's left arrow appears mirrored about the tilt dial's centre line, x' = 1454 - x.
    EXPECT_TRUE (near (image.getPixelAt (647, 730), mockupGreen)) << "left arrow";
    EXPECT_TRUE (near (image.getPixelAt (1454 - 647, 730), arrowRed)) << "mirrored left arrow";

    // The lettering sits 45 units left of the plate's own place; the light plate around it is left out.
    EXPECT_TRUE (near (image.getPixelAt (1003 + 30, 37 + 31), juce::Colours::black));
    EXPECT_TRUE (pixelprobe::isBlank (image, { 1003, 37, 243, 30 }));
}

TEST (ForegroundOverlay, ScalesTheDesignToTheWindow)
{
    KorvaneForegroundOverlay overlay (patternedBackdrop(), filled (mockupGreen), filled (plainBlue), nullptr, letteredPlate());
    const auto image = render (overlay, 900, 675);
    const float s = 900.0f / 1448.0f;
    const auto at = [&image, s] (float x, float y) { return image.getPixelAt ((int) (x * s), (int) (y * s)); };

    EXPECT_TRUE (near (at (728, 730), plainBlue)) << "tilt dial face";
    EXPECT_TRUE (near (at (724, 863), plainBlue)) << "tilt readout plate";
    EXPECT_TRUE (near (at (727, 590), mockupGreen)) << "rounded cap of the tilt ground";
    EXPECT_TRUE (near (at (1003 + 30, 37 + 32), juce::Colours::black)) << "bypass lettering";
    EXPECT_TRUE (pixelprobe::isBlank (image, { 10, 10, 300, 300 })) << "the stage stays see-through";
}

TEST (ForegroundOverlay, InvalidImagesLeaveOnlyTheirOwnLayersOut)
{
    {
        KorvaneForegroundOverlay overlay ({}, {}, {}, nullptr, {});
        EXPECT_TRUE (pixelprobe::isBlank (render (overlay)));
    }

    KorvaneForegroundOverlay overlay ({}, filled (mockupGreen), {}, nullptr, {});
    const auto image = render (overlay);
    EXPECT_TRUE (pixelprobe::isBlank (image, { 0, 940, 1448, 146 })) << "no backdrop, no strip";
    EXPECT_TRUE (near (image.getPixelAt (727, 590), mockupGreen));
    EXPECT_TRUE (near (image.getPixelAt (728, 730), mockupGreen)) << "the tilt ground shows where the face would be";
}

//==============================================================================
// The smoke cover between the layers: over the stage and the rounded cap of the tilt ground,
// under the rest of the stage front, the strip below the window and the bypass lettering.

// Effects whose cover is opaque red wherever it draws: every frame of the atlas one colour.
const juce::Colour coverRed { 0xffff0000u };

panicplatformview::SmokeEffects redCover (float amount)
{
    juce::Image atlas (juce::Image::RGB, 2848, 1524, false);
    atlas.clear (atlas.getBounds(), coverRed);
    panicplatformview::SmokeEffects smoke (atlas, {});
    smoke.coverAmount = amount;
    return smoke;
}

TEST (ForegroundOverlay, SmokeCoverLiesOverTheStageAndTheCapAndUnderTheFrontLayers)
{
    const auto smoke = redCover (1.0f);
    const auto clear = redCover (0.0f);
    const auto stripBlue = juce::Colour (0xff0000ffu);
    KorvaneForegroundOverlay covered (filled (stripBlue), mockupWithRedLeftArrow(), filled (plainBlue), &smoke, letteredPlate());
    KorvaneForegroundOverlay uncovered (filled (stripBlue), mockupWithRedLeftArrow(), filled (plainBlue), &clear, letteredPlate());

    {
        SCOPED_TRACE ("one pixel per design unit");
        const auto withCover = render (covered);
        const auto without = render (uncovered);

        struct Place
        {
            const char* what;
            juce::Point<int> at;
            bool underTheCover;
        };
        for (const auto& place : { Place { "the stage", { 300, 300 }, true },
                                   Place { "the stage beside the lettering", { 1010, 90 }, true },
                                   Place { "the rounded cap of the tilt ground", { 727, 590 }, true },
                                   Place { "the front of the tilt ground inside the window", { 600, 760 }, false },
                                   Place { "the bypass lettering", { 1033, 68 }, false } })
        {
            SCOPED_TRACE (place.what);
            const auto pixel = withCover.getPixelAt (place.at.x, place.at.y);
            if (place.underTheCover)
                EXPECT_EQ (pixel, coverRed);
            else
            {
                EXPECT_EQ (pixel, without.getPixelAt (place.at.x, place.at.y));
                EXPECT_NE (pixel, coverRed);
            }
        }
    }

    {
        // Scaled, the window's last row of pixels holds both the cover's last part and the
        // strip's first; drawn after the cover, the strip leaves nothing of it to see.
        SCOPED_TRACE ("at 900 x 675");
        KorvaneForegroundOverlay coverWithoutStrip ({}, mockupWithRedLeftArrow(), filled (plainBlue), &smoke, letteredPlate());
        const auto coverAlone = render (coverWithoutStrip, 900, 675);
        const auto withCover = render (covered, 900, 675);
        const auto without = render (uncovered, 900, 675);
        const int row = (int) (770.0f * 675.0f / 1086.0f);
        for (int x = 20; x < 300; x += 7)
        {
            SCOPED_TRACE (x);
            EXPECT_GT (coverAlone.getPixelAt (x, row).getRed(), 100) << "the cover reaches into the row";
            EXPECT_EQ (without.getPixelAt (x, row), stripBlue) << "so does the strip";
            EXPECT_EQ (withCover.getPixelAt (x, row), stripBlue);
        }
    }
}
} // namespace
