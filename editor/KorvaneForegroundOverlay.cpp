#include "editor/KorvaneForegroundOverlay.h"

#include "scene/FrameTables.h"
#include "scene/SmokeEffects.h"

namespace
{
constexpr float designWidth = 1448.0f;
constexpr float designHeight = 1086.0f;

// A plate pixel counts as lettering when its brightest channel stays below this share of full
// scale (140 of 255 is dark, 141 is not).
constexpr float darkBrightness = 0.55f;

// Where the bypass plate is drawn: its place in the artwork (1048, 37) moved 45 units left.
const juce::Point<int> bypassLetteringPosition { 1003, 37 };

const juce::Rectangle<float> tiltDialFace { 677.0f, 678.0f, 102.0f, 104.0f };
const juce::Rectangle<int> tiltDialFaceSource { 676, 728, 97, 97 };
const juce::Rectangle<int> tiltReadoutPlate { 666, 846, 116, 34 };
const juce::Rectangle<int> tiltReadoutPlateSource { 665, 871, 115, 30 };
const juce::Rectangle<int> arrowFill { 625, 711, 204, 78 };
const juce::Rectangle<int> arrowFillSource { 673, 831, 104, 7 };

// Reflection about x = 727, the tilt dial's centre line.
const juce::AffineTransform mirror (-1.0f, 0.0f, 1454.0f, 0.0f, 1.0f, 0.0f);

// The ground around the tilt dial and its readout, below the rounded cap at its top (shared by
// both outlines, which differ only in how they start).
void addTiltGroundBelowCap (juce::Path& p)
{
    p.cubicTo (810.0f, 637.0f, 842.0f, 687.0f, 853.0f, 751.0f);
    p.lineTo (870.0f, 751.0f);
    p.cubicTo (884.0f, 750.0f, 895.0f, 763.0f, 895.0f, 780.0f);
    p.lineTo (887.0f, 791.0f);
    p.lineTo (849.0f, 794.0f);
    p.lineTo (854.0f, 875.0f);
    p.cubicTo (855.0f, 898.0f, 837.0f, 910.0f, 816.0f, 910.0f);
    p.lineTo (626.0f, 910.0f);
    p.cubicTo (604.0f, 908.0f, 594.0f, 897.0f, 594.0f, 876.0f);
    p.lineTo (600.0f, 794.0f);
    p.lineTo (573.0f, 794.0f);
    p.cubicTo (558.0f, 792.0f, 551.0f, 784.0f, 550.0f, 775.0f);
    p.cubicTo (549.0f, 759.0f, 562.0f, 746.0f, 583.0f, 746.0f);
    p.cubicTo (593.0f, 681.0f, 637.0f, 635.0f, 696.0f, 618.0f);
    p.closeSubPath();
}

void drawImageClippedTo (juce::Graphics& g, const juce::Image& image, const juce::Path& clip)
{
    if (! image.isValid())
        return;

    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (clip);
    g.drawImageAt (image, 0, 0, false);
}

void drawPart (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> source, juce::Rectangle<int> destination)
{
    if (image.isValid())
        g.drawImage (image, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(),
                     source.getX(), source.getY(), source.getWidth(), source.getHeight(), false);
}
} // namespace

KorvaneForegroundOverlay::KorvaneForegroundOverlay (juce::Image backgroundImage, juce::Image referenceMockupImage,
                                                    juce::Image plainBackgroundImage,
                                                    const panicplatformview::SmokeEffects* smoke, juce::Image bypassPlate)
    : background (std::move (backgroundImage)),
      referenceMockup (std::move (referenceMockupImage)),
      plainBackground (std::move (plainBackgroundImage)),
      smokeEffects (smoke),
      bypassLettering (isolateBypassPlate (bypassPlate))
{
    setInterceptsMouseClicks (false, false);
    setOpaque (false);

    underSmokeOutline.startNewSubPath (697.5f, 618.0f);
    underSmokeOutline.lineTo (699.8f, 588.0f);
    underSmokeOutline.cubicTo (700.5f, 573.0f, 712.0f, 562.0f, 727.0f, 562.0f);
    underSmokeOutline.cubicTo (743.0f, 562.0f, 756.4f, 574.0f, 758.5f, 588.0f);
    underSmokeOutline.lineTo (759.5f, 619.0f);
    addTiltGroundBelowCap (underSmokeOutline);

    overSmokeOutline.startNewSubPath (696.0f, 618.0f);
    overSmokeOutline.cubicTo (716.0f, 611.0f, 740.0f, 611.0f, 759.5f, 619.0f);
    addTiltGroundBelowCap (overSmokeOutline);

    leftArrowOutline.startNewSubPath (658.0f, 782.0f);
    leftArrowOutline.cubicTo (644.0f, 774.0f, 635.0f, 755.0f, 638.0f, 741.0f);
    leftArrowOutline.lineTo (630.0f, 741.0f);
    leftArrowOutline.lineTo (647.0f, 716.0f);
    leftArrowOutline.lineTo (665.0f, 743.0f);
    leftArrowOutline.lineTo (654.0f, 742.0f);
    leftArrowOutline.cubicTo (650.0f, 757.0f, 652.0f, 771.0f, 661.0f, 782.0f);
    leftArrowOutline.closeSubPath();

    rightArrowOutline.startNewSubPath (784.0f, 782.0f);
    rightArrowOutline.cubicTo (794.0f, 767.0f, 797.0f, 752.0f, 797.0f, 740.0f);
    rightArrowOutline.lineTo (787.0f, 740.0f);
    rightArrowOutline.lineTo (805.0f, 715.0f);
    rightArrowOutline.lineTo (823.0f, 742.0f);
    rightArrowOutline.lineTo (813.0f, 742.0f);
    rightArrowOutline.cubicTo (809.0f, 762.0f, 800.0f, 775.0f, 784.0f, 782.0f);
    rightArrowOutline.closeSubPath();
}

KorvaneForegroundOverlay::~KorvaneForegroundOverlay() = default;

juce::Image KorvaneForegroundOverlay::isolateBypassPlate (const juce::Image& plate)
{
    if (! plate.isValid())
        return {};

    const int width = plate.getWidth();
    const int height = plate.getHeight();
    juce::Image lettering (juce::Image::ARGB, width, height, true);
    const juce::Image::BitmapData source (plate, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData destination (lettering, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
    {
        int first = -1, last = -1;

        for (int x = 0; x < width; ++x)
            if (source.getPixelColour (x, y).getBrightness() < darkBrightness)
            {
                if (first < 0)
                    first = x;
                last = x;
            }

        for (int x = first; first >= 0 && x <= last; ++x)
            destination.setPixelColour (x, y, source.getPixelColour (x, y));
    }

    return lettering;
}

void KorvaneForegroundOverlay::paint (juce::Graphics& g)
{
    const juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::scale ((float) getWidth() / designWidth, (float) getHeight() / designHeight));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    drawImageClippedTo (g, referenceMockup, underSmokeOutline);

    if (smokeEffects != nullptr)
        smokeEffects->paintCoverOnly (g, {});

    if (background.isValid())
    {
        const juce::Graphics::ScopedSaveState strip (g);
        g.reduceClipRegion (panicplatformview::bottomFireForegroundRestoreScene);
        g.drawImageAt (background, 0, 0, false);
    }

    drawImageClippedTo (g, referenceMockup, overSmokeOutline);

    if (bypassLettering.isValid())
        g.drawImageAt (bypassLettering, bypassLetteringPosition.x, bypassLetteringPosition.y, false);

    if (plainBackground.isValid())
    {
        const juce::Graphics::ScopedSaveState face (g);
        juce::Path faceOutline;
        faceOutline.addEllipse (tiltDialFace);
        g.reduceClipRegion (faceOutline);
        drawPart (g, plainBackground, tiltDialFaceSource, tiltDialFace.toNearestInt());
    }

    drawPart (g, plainBackground, tiltReadoutPlateSource, tiltReadoutPlate);

    if (referenceMockup.isValid())
    {
        juce::Path arrows (leftArrowOutline);
        arrows.addPath (rightArrowOutline);

        {
            const juce::Graphics::ScopedSaveState arrowState (g);
            g.reduceClipRegion (arrows);
            drawPart (g, referenceMockup, arrowFillSource, arrowFill);
        }

        const juce::Graphics::ScopedSaveState mirroredState (g);
        g.reduceClipRegion (arrows, mirror);
        g.drawImageTransformed (referenceMockup, mirror, false);
    }
}
