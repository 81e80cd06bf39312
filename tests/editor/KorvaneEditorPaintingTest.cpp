#include "editor/KorvaneEditorPainting.h"
#include "editor/KorvanePalette.h"
#include "tests/editor/EditorTestRig.h"
#include "tests/editor/PixelProbe.h"

#include <KorvaneArtwork.h>

#include <array>

using namespace editortest;
using namespace korvanepalette;

namespace
{
constexpr float s900 = 900.0f / 1448.0f;

juce::Image artwork (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

juce::Image solid (int w, int h, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, w, h, false);
    image.clear (image.getBounds(), colour);
    return image;
}

// The parameters' ranges in editor order: drive (dB), tilt, output, mix.
const std::array<juce::Range<double>, 4> parameterRanges { { { -12.0, 20.0 }, { -4.5, 4.5 }, { -96.0, 12.0 }, { 0.0, 100.0 } } };

juce::Image paint (int width, std::function<void (juce::Graphics&, juce::Rectangle<float>)> painter)
{
    juce::Image image (juce::Image::ARGB, width, width * 3 / 4, true);
    juce::Graphics g (image);
    painter (g, image.getBounds().toFloat());
    return image;
}

// Pixels of `a` and `b` that differ, within `area`.
int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += da.getPixelColour (x, y) != db.getPixelColour (x, y) ? 1 : 0;
    return n;
}

juce::Rectangle<int> scaledOutward (juce::Rectangle<float> design, float s)
{
    return (design * s).getSmallestIntegerContainer();
}

juce::Rectangle<int> scaledInward (juce::Rectangle<float> design, float s)
{
    const auto r = design * s;
    return juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (r.getX()), (int) std::ceil (r.getY()),
                                                     (int) std::floor (r.getRight()), (int) std::floor (r.getBottom()));
}

class EditorPainting : public EditorRig
{
protected:
    juce::Image snapshot() { return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f); }
};

TEST_F (EditorPainting, SeriousAmberBarAndRangeLabelsAt900)
{
    switchAppearance (1);
    const auto image = snapshot();

    // The bar spans (45.99, 48.48, 3.11, 55.94): its inner pixels are pure amber.
    const juce::Rectangle<int> barInside { 47, 49, 2, 55 };
    EXPECT_EQ (pixelprobe::countNear (image, barInside, seriousAmber, 2), barInside.getWidth() * barInside.getHeight());

    // Eight labels on the line y = 653, each centred on its point.
    const std::array<float, 8> centreXs { 119, 339, 449, 669, 782, 997, 1107, 1334 };
    for (float cx : centreXs)
    {
        const auto place = scaledOutward ({ cx - 50, 637, 100, 32 }, s900);
        const auto clipped = image.getClippedImage (place);
        const auto ink = pixelprobe::inkBounds (clipped, juce::Colours::black, 150);
        ASSERT_FALSE (ink.isEmpty()) << cx;
        EXPECT_NEAR (place.getX() + ink.getCentreX(), cx * s900, 2.0f) << cx;
        EXPECT_GT (ink.getHeight(), 5) << cx;
    }
}

TEST_F (EditorPainting, FunBypassLetteringOnlyAtTheShiftedPlate)
{
    using namespace KorvaneArtwork;
    juce::Image backdrop = artwork (background_png, background_pngSize).createCopy();
    korvanepainting::compositeBackdrop (backdrop, artwork (backgroundredo_png, backgroundredo_pngSize),
                                        artwork (bottom_fire_background_patch_png, bottom_fire_background_patch_pngSize));
    const juce::Rectangle<int> plateArea { 1048, 37, 243, 64 };
    const auto plate = backdrop.getClippedImage (plateArea);
    const auto clean = artwork (bypassclean_png, bypassclean_pngSize).getClippedImage (plateArea);

    // Drawn once with the lettered plate and once with the clean plate in its place: the two
    // differ only where the shifted plate lies, and there they do.
    const auto lettered = paint (900, [&] (auto& g, auto bounds) { korvanepainting::paintFun (g, bounds, backdrop, clean, plate); });
    const auto plain = paint (900, [&] (auto& g, auto bounds) { korvanepainting::paintFun (g, bounds, backdrop, clean, clean); });
    const auto shifted = scaledOutward ({ 1003, 37, 243, 64 }, s900);

    EXPECT_GT (differingPixels (lettered, plain, shifted), 100);
    EXPECT_EQ (differingPixels (lettered, plain, lettered.getBounds()), differingPixels (lettered, plain, shifted));

    // Over the plate's own place the clean plate hides whatever the backdrop has there: with
    // another backdrop the plate area looks the same.
    const auto otherBackdrop = paint (900, [&] (auto& g, auto bounds) {
        korvanepainting::paintFun (g, bounds, solid (1448, 1086, juce::Colours::green), clean, plate);
    });
    EXPECT_EQ (differingPixels (lettered, otherBackdrop, scaledInward (plateArea.toFloat(), s900).reduced (1)), 0);
    EXPECT_GT (differingPixels (lettered, otherBackdrop, lettered.getBounds()), 0);
}

TEST_F (EditorPainting, InvalidImagesAreSkipped)
{
    const juce::Image none;

    // Compositing into or from an invalid image does nothing, and crashes nothing.
    juce::Image missing;
    korvanepainting::compositeBackdrop (missing, solid (1448, 1086, juce::Colours::red), solid (1416, 134, juce::Colours::blue));
    EXPECT_FALSE (missing.isValid());

    auto backdrop = solid (1448, 1086, juce::Colours::green);
    korvanepainting::compositeBackdrop (backdrop, none, none);
    EXPECT_EQ (pixelprobe::countNear (backdrop, backdrop.getBounds(), juce::Colours::green, 0), 1448 * 1086);

    // One patch missing: the other still goes in.
    korvanepainting::compositeBackdrop (backdrop, none, solid (1416, 134, juce::Colours::blue));
    EXPECT_EQ (pixelprobe::countNear (backdrop, { 16, 640, 1416, 134 }, juce::Colours::blue, 0), 1416 * 134);
    EXPECT_EQ (backdrop.getPixelAt (600, 800), juce::Colours::green);
    korvanepainting::compositeBackdrop (backdrop, solid (1448, 1086, juce::Colours::red), none);
    EXPECT_EQ (pixelprobe::countNear (backdrop, { 545, 674, 370, 265 }, juce::Colours::red, 0), 370 * 265);
    EXPECT_EQ (backdrop.getPixelAt (544, 700), juce::Colours::blue);

    // Serious without a backdrop: the paper stays, the bar and labels are still drawn.
    const auto serious = paint (900, [&] (auto& g, auto bounds) { korvanepainting::paintSerious (g, bounds, none, none, parameterRanges); });
    EXPECT_EQ (serious.getPixelAt (5, 5), paper);
    EXPECT_EQ (serious.getPixelAt (47, 60), seriousAmber);
    EXPECT_GT (pixelprobe::countNear (serious, scaledOutward ({ 69, 637, 100, 32 }, s900), seriousInk, 40), 0);

    // Fun without its clean plate: the moved plate is drawn beside the backdrop's own one.
    const auto plate = solid (243, 64, juce::Colours::black);
    const auto fun = paint (900, [&] (auto& g, auto bounds) {
        korvanepainting::paintFun (g, bounds, solid (1448, 1086, juce::Colours::green), none, plate);
    });
    EXPECT_EQ (fun.getPixelAt (juce::roundToInt (1100 * s900), juce::roundToInt (60 * s900)), juce::Colours::black);
    EXPECT_EQ (fun.getPixelAt (juce::roundToInt (1270 * s900), juce::roundToInt (60 * s900)), juce::Colours::green);

    // Nothing valid at all: only the paper.
    const auto empty = paint (900, [&] (auto& g, auto bounds) { korvanepainting::paintFun (g, bounds, none, none, none); });
    EXPECT_EQ (pixelprobe::countNear (empty, empty.getBounds(), paper, 0), 900 * 675);
}
} // namespace
