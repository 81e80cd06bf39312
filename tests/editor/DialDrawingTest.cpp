#include "editor/DialDrawing.h"
#include "editor/KorvaneLookAndFeel.h"
#include "editor/KorvanePalette.h"
#include "tests/editor/PixelProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace korvanepalette;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float startAngle = 1.22f * pi;
constexpr float endAngle = 2.78f * pi;

// A dial as the editor sets it up: rotary, no text box, the editor's angles; the Serious knob
// drawn at one pixel per design unit around the middle of a 260 x 260 component.
struct Dial
{
    KorvaneLookAndFeel lf;
    juce::Slider slider;
    juce::Point<float> seriousCentre { 130.0f, 130.0f };

    explicit Dial (bool serious, const juce::String& name = "Tilt")
    {
        lf.setSerious (serious);
        slider.setName (name);
        slider.setLookAndFeel (&lf);
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setRotaryParameters (startAngle, endAngle, true);
        slider.setRange (0.0, 1.0);
        auto& p = slider.getProperties();
        p.set ("seriousScale", 1.0);
        p.set ("seriousColumn", 0);
        p.set ("seriousCentreX", (double) seriousCentre.x);
        p.set ("seriousCentreY", (double) seriousCentre.y);
        p.set ("seriousPointerStart", 49.0);
        p.set ("seriousPointerEnd", 88.0);
        slider.setSize (260, 260);
    }

    ~Dial() { slider.setLookAndFeel (nullptr); }

    juce::Image render() { return slider.createComponentSnapshot (slider.getLocalBounds(), true, 1.0f); }
};

juce::Point<int> at (juce::Point<float> centre, float angle, float radius)
{
    return (centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * radius).roundToInt();
}

bool isLight (juce::Colour c)
{
    return c.getAlpha() > 200 && c.getPerceivedBrightness() > 0.75f;
}
} // namespace

TEST (SeriousDial, InksTheGripRingAndLeavesTheFaceInsideUntouched)
{
    Dial dial (true);
    dial.slider.setValue (0.5); // pointer straight up
    const auto image = dial.render();
    const auto c = dial.seriousCentre;

    // The ring between radius 101 and the rim (112 across, 108 up and down) all the way round,
    // and the side wall below the front rim.
    for (int degrees = 0; degrees < 360; degrees += 15)
    {
        SCOPED_TRACE (degrees);
        const float a = juce::degreesToRadians ((float) degrees);
        const auto p = (c + juce::Point<float> (105.0f * std::sin (a), -104.0f * std::cos (a))).roundToInt();
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 255);
    }
    EXPECT_EQ (image.getPixelAt ((int) c.x, (int) c.y + 116).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt ((int) c.x - 60, (int) c.y + 100).getAlpha(), 255);

    // Nothing inside radius 100 except the pointer, which stands straight up between radii 49 and 88.
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    int touched = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const float dx = (float) x + 0.5f - c.x, dy = (float) y + 0.5f - c.y;
            const bool nearPointer = std::abs (dx) < 10.0f && dy > -95.0f && dy < -40.0f;
            if (std::hypot (dx, dy) < 100.0f && ! nearPointer && data.getPixelColour (x, y).getAlpha() != 0)
                ++touched;
        }
    EXPECT_EQ (touched, 0);

    // Outside the knob nothing either: the corners, and below the side wall (125 units down).
    EXPECT_TRUE (pixelprobe::isBlank (image, { 0, 0, 15, 15 }));
    EXPECT_TRUE (pixelprobe::isBlank (image, { 0, 256, 260, 4 }));
    EXPECT_TRUE (pixelprobe::isBlank (image, { 0, 0, 17, 260 }));
}

TEST (DialPointer, PointsWhereTheValueSaysAtEndsAndMiddle)
{
    for (const bool serious : { false, true })
        for (const double value : { 0.0, 0.5, 1.0 })
        {
            SCOPED_TRACE (juce::String (serious ? "Serious " : "Fun ") + juce::String (value));
            Dial dial (serious);
            dial.slider.setValue (value);
            const auto image = dial.render();
            const float expected = startAngle + (float) value * (endAngle - startAngle);

            const auto centre = serious ? dial.seriousCentre : juce::Point<float> (130.0f, 130.0f);
            // The light face of the pointer: the Serious capsule between radii 49 and 88, the
            // Fun bar up to 0.43 of the dial's size.
            const float inner = serious ? 52.0f : 40.0f;
            const float outer = serious ? 85.0f : 105.0f;
            const double found = pixelprobe::centroidAngle (image, centre, inner, outer, isLight);
            ASSERT_FALSE (std::isnan (found));
            EXPECT_NEAR (pixelprobe::angleDifference (found, expected), 0.0, juce::degreesToRadians (1.5));

            // Along the pointer it is light; 30 degrees to either side nothing of it.
            const float r = (inner + outer) / 2.0f;
            const auto tip = at (centre, expected, r);
            EXPECT_TRUE (isLight (image.getPixelAt (tip.x, tip.y)));
            for (const float side : { -1.0f, 1.0f })
            {
                const auto off = at (centre, expected + side * juce::degreesToRadians (30.0f), r);
                EXPECT_EQ (image.getPixelAt (off.x, off.y).getAlpha(), 0);
            }
        }
}

TEST (DialPointer, FunSaturationFollowsTheDisplayedScale)
{
    // The drive slider runs from -12 to 20 dB; the Fun dial is printed 0 to 10, so the default
    // -7.2 dB (display 2) stands at 0.2 of the travel, not at its 0.15 share of the dB range;
    // 0 dB (display 5) stands in the middle, where the dB range has it at 0.375.
    struct Case
    {
        double drive;
        float proportion;
    };
    for (const auto c : { Case { -7.2, 0.2f }, Case { 0.0, 0.5f }, Case { 20.0, 1.0f } })
    {
        SCOPED_TRACE (c.drive);
        Dial dial (false, "Saturation");
        dial.slider.setRange (-12.0, 20.0);
        dial.slider.setValue (c.drive, juce::dontSendNotification);
        const auto image = dial.render();
        const double found = pixelprobe::centroidAngle (image, { 130.0f, 130.0f }, 40.0f, 105.0f, isLight);
        EXPECT_NEAR (pixelprobe::angleDifference (found, startAngle + c.proportion * (endAngle - startAngle)), 0.0,
                     juce::degreesToRadians (1.5));
    }

    // The Serious drive dial uses the slider's own proportion.
    Dial serious (true, "Saturation");
    serious.slider.setRange (-12.0, 20.0);
    serious.slider.setValue (-7.2);
    const double found = pixelprobe::centroidAngle (serious.render(), serious.seriousCentre, 52.0f, 85.0f, isLight);
    EXPECT_NEAR (pixelprobe::angleDifference (found, startAngle + 0.15f * (endAngle - startAngle)), 0.0,
                 juce::degreesToRadians (1.5));
}

TEST (SeriousGrip, DrawsNothingForUnusableInputsAndRestoresTheContext)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        float scale;
        float angle;
        bool draws;
    };
    const Case cases[] = {
        { "usable", 1.0f, 0.3f, true },
        { "angle not a number", 1.0f, nan, false },
        { "infinite angle", 1.0f, inf, false },
        { "negative infinite angle", 1.0f, -inf, false },
        { "zero scale", 0.0f, 0.3f, false },
        { "negative scale", -1.0f, 0.3f, false },
        { "scale not a number", nan, 0.3f, false },
        { "infinite scale", inf, 0.3f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::Image image (juce::Image::ARGB, 300, 300, true);
        juce::Graphics g (image);
        g.setOrigin ({ 10, 20 });
        g.reduceClipRegion (0, 0, 280, 270);
        g.setColour (juce::Colours::red);
        const auto clipBefore = g.getClipBounds();

        calderineserious::drawGrip (g, { 140.0f, 130.0f }, c.scale, c.angle, 2);

        EXPECT_EQ (pixelprobe::isBlank (image), ! c.draws);
        EXPECT_EQ (g.getClipBounds(), clipBefore);
        // Colour and origin as they were: this pixel lands at (10 + 1, 20 + 1) in red.
        g.fillRect (1, 1, 1, 1);
        EXPECT_EQ (image.getPixelAt (11, 21).getARGB(), juce::Colours::red.getARGB());
    }
}

TEST (SeriousDial, WithoutItsPropertiesDrawsNothing)
{
    Dial dial (true);
    dial.slider.getProperties().clear();
    dial.slider.setValue (0.7);
    EXPECT_TRUE (pixelprobe::isBlank (dial.render()));
}

TEST (DialPointer, ANonFinitePositionDrawsNoDialAtAll)
{
    // Pointers turned by a transform that is not a number would land anywhere or nowhere; the
    // dial is left undrawn instead, in both looks.
    for (const bool serious : { false, true })
    {
        SCOPED_TRACE (serious ? "Serious" : "Fun");
        Dial dial (serious);
        juce::Image image (juce::Image::ARGB, 260, 260, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::red);
        dial.lf.drawRotarySlider (g, 0, 0, 260, 260, std::numeric_limits<float>::quiet_NaN(), startAngle, endAngle, dial.slider);
        EXPECT_TRUE (pixelprobe::isBlank (image));
        g.fillRect (0, 0, 1, 1);
        EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), juce::Colours::red.getARGB());
    }
}

namespace
{
// Bounds of the light face pixels of a rendered pointer.
juce::Rectangle<int> lightBounds (const juce::Image& image)
{
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (isLight (image.getPixelAt (x, y)))
            {
                left = juce::jmin (left, x);
                top = juce::jmin (top, y);
                right = juce::jmax (right, x);
                bottom = juce::jmax (bottom, y);
            }
    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (left, top, right - left + 1, bottom - top + 1);
}
} // namespace

TEST (DialPointer, IsSizedByTheDialAndTheScale)
{
    // Fun: a 133 x 132 dial has m = 132; the bar is 23.1 by 69.96, its face 3.3 inside that, and
    // at the middle of the travel it stands straight up from the centre (66.5, 66).
    {
        Dial dial (false);
        dial.slider.setSize (133, 132);
        dial.slider.setValue (0.5);
        const auto face = lightBounds (dial.render());
        EXPECT_NEAR (face.getX(), 66.5 - 11.55 + 3.3, 1.0);
        EXPECT_NEAR (face.getRight(), 66.5 + 11.55 - 3.3, 1.0);
        EXPECT_NEAR (face.getY(), 66.0 - 56.76 + 3.3, 1.0);
        EXPECT_NEAR (face.getBottom(), 66.0 + 13.2 - 3.3, 1.0);
    }

    // Serious: the capsule runs from radius 49 to 88 design units and is 7 wide, at any scale.
    for (const float scale : { 1.0f, 0.5f })
    {
        SCOPED_TRACE (scale);
        Dial dial (true);
        dial.slider.getProperties().set ("seriousScale", (double) scale);
        dial.slider.setValue (0.5);
        const auto face = lightBounds (dial.render());
        const auto c = dial.seriousCentre;
        EXPECT_NEAR (face.getY(), c.y - 88.0f * scale, 1.0);
        EXPECT_NEAR (face.getBottom(), c.y - 49.0f * scale, 1.0);
        EXPECT_NEAR (face.getWidth(), 7.0f * scale, 1.5);
        EXPECT_NEAR (face.getCentreX(), c.x, 1.0);
    }
}
