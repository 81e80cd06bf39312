/*
 * Draws the front layers of the Fun stage over the animated scene on every paint, in the 1448 x
 * 1086 design space scaled to the component's size. The fixed layers are painted through
 * layerPictures under keys 0 to 7, and each is cut to its own outline or rectangle. The smoke
 * cover is the one layer drawn directly on each paint, by smokeEffects, with a frame cache that is
 * sized to the component and shared. Layer 0 is painted before the cover and layer 2 after it, so
 * the cover sits between the two. visibilityChanged drops both stores while the overlay is hidden.
 */
#include "editor/KorvaneForegroundOverlay.h"

#include "editor/ForegroundOutlines.h"

#include "scene/FrameTables.h"
#include "scene/SmokeEffects.h"

namespace
{
// The design size is the pixel size of the full-size artwork; the view scale is component size
// over these values, so at 724 x 543 every layer is drawn at 0.5.
constexpr float designWidth = 1448.0f;
constexpr float designHeight = 1086.0f;

// A plate pixel counts as lettering when its brightest channel stays below this share of full
// scale (140 of 255 is dark, 141 is not).
constexpr float darkBrightness = 0.55f;

// Where the bypass plate is drawn: its place in the artwork (1048, 37) moved 45 units left.
const juce::Point<int> bypassLetteringPosition { 1003, 37 };

// Each `...Source` rectangle is where pixels are taken from in a 1448 x 1086 image, and its
// partner is where they land in design units. The sizes differ, so drawPart stretches them; the 97
// x 97 dial face, for example, fills 102 x 104.
const juce::Rectangle<float> tiltDialFace { 677.0f, 678.0f, 102.0f, 104.0f };
const juce::Rectangle<int> tiltDialFaceSource { 676, 728, 97, 97 };
const juce::Rectangle<int> tiltReadoutPlate { 666, 846, 116, 34 };
const juce::Rectangle<int> tiltReadoutPlateSource { 665, 871, 115, 30 };
// The 104 x 7 strip of the mockup is stretched over the whole 204 x 78 arrow area; the arrow
// outlines then cut it to shape.
const juce::Rectangle<int> arrowFill { 625, 711, 204, 78 };
const juce::Rectangle<int> arrowFillSource { 673, 831, 104, 7 };

// Draws the whole image at the design origin, showing only what lies inside `clip`. An invalid
// image draws nothing. The saved state restores the clip, so later layers are not cut by this
// path.
void drawImageClippedTo (juce::Graphics& g, const juce::Image& image, const juce::Path& clip)
{
    if (! image.isValid())
        return;

    const juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (clip);
    g.drawImageAt (image, 0, 0, false);
}

// Scales the `source` part of the image onto `destination`, without tiling. An invalid image draws
// nothing.
void drawPart (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> source, juce::Rectangle<int> destination)
{
    if (image.isValid())
        g.drawImage (image, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(),
                     source.getX(), source.getY(), source.getWidth(), source.getHeight(), false);
}
} // namespace

// The bypass plate is reduced to its lettering once, here, so paint never scans its pixels.
KorvaneForegroundOverlay::KorvaneForegroundOverlay (juce::Image backgroundImage, juce::Image referenceMockupImage,
                                                    juce::Image plainBackgroundImage,
                                                    const panicplatformview::SmokeEffects* smoke, juce::Image bypassPlate)
    : background (std::move (backgroundImage)),
      referenceMockup (std::move (referenceMockupImage)),
      plainBackground (std::move (plainBackgroundImage)),
      smokeEffects (smoke),
      bypassLettering (isolateBypassPlate (bypassPlate))
{
    // Neither the overlay nor any child takes clicks, so they fall through to the controls
    // beneath. Being non-opaque makes the scene beneath repaint first.
    setInterceptsMouseClicks (false, false);
    setOpaque (false);

    underSmokeOutline = foregroundoutlines::prompterBox();
    overSmokeOutline = foregroundoutlines::prompterBoxWithoutCap();
    leftArrowOutline = foregroundoutlines::leftArrow();
    rightArrowOutline = foregroundoutlines::rightArrow();
}

KorvaneForegroundOverlay::~KorvaneForegroundOverlay() = default;

juce::Image KorvaneForegroundOverlay::isolateBypassPlate (const juce::Image& plate)
{
    if (! plate.isValid())
        return {};

    const int width = plate.getWidth();
    const int height = plate.getHeight();
    // The last argument clears the image, so every pixel that the row loop skips stays
    // transparent.
    juce::Image lettering (juce::Image::ARGB, width, height, true);
    const juce::Image::BitmapData source (plate, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData destination (lettering, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
    {
        // For a row whose dark pixels sit at x = 10, 12 and 50, first is 10 and last is 50, and
        // all 41 pixels from 10 to 50 are copied. A row with no dark pixel keeps first at -1, the
        // loop guard fails, and the row stays transparent.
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

// Clears only on hiding. The pictures are painted again on the next paint once the overlay is
// shown.
void KorvaneForegroundOverlay::visibilityChanged()
{
    if (! isVisible())
    {
        layerPictures.clear();
        coverFrameCopies.reset();
    }
}

void KorvaneForegroundOverlay::paint (juce::Graphics& g)
{
    const juce::Graphics::ScopedSaveState state (g);
    // Maps design units to component pixels; each axis is scaled on its own, so a window whose
    // aspect differs from the design stretches the layers.
    const auto view = juce::AffineTransform::scale ((float) getWidth() / designWidth, (float) getHeight() / designHeight);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    layerPictures.useForSize (getWidth(), getHeight());

    // Every layer but the smoke cover is the same at every repaint of one size: each is
    // painted once, in the design space scaled to the overlay, inside the area it can reach.
    const auto layer = [this, &g, &view] (size_t key, juce::Rectangle<float> designArea,
                                          const std::function<void (juce::Graphics&)>& paintLayer)
    {
        // The design area in component pixels, rounded outward, grown by one pixel so resampled
        // edge pixels stay inside, and cut to the component.
        const auto area = designArea.transformedBy (view).getSmallestIntegerContainer().expanded (1).getIntersection (getLocalBounds());
        layerPictures.draw (g, key, area, [&view, &paintLayer] (juce::Graphics& lg)
        {
            // The picture's own context gets the same transform, so every layer lambda draws in
            // design units.
            lg.addTransform (view);
            lg.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            paintLayer (lg);
        });
    };

    // Layer 0 is the ground around the tilt dial that lies under the smoke, so it must be drawn
    // before the cover.
    if (referenceMockup.isValid())
        layer (0, underSmokeOutline.getBounds(), [this] (juce::Graphics& lg) { drawImageClippedTo (lg, referenceMockup, underSmokeOutline); });

    if (smokeEffects != nullptr)
    {
        // Copies of a cover that does not show are let go of; room for the whole loop else.
        if (smokeEffects->coverAmount <= 0.0f)
            coverFrameCopies.reset();
        else if (coverFrameCopies == nullptr || ! coverFrameCopies->isForSize (getWidth(), getHeight()))
            coverFrameCopies = imaging::sharedTransformedImageCache ("smoke cover", getWidth(), getHeight(), 48.0);

        // Runs on every paint, because the cover animates. When the cover amount is zero or less,
        // a null cache is passed.
        smokeEffects->paintCoverOnly (g, view, coverFrameCopies.get());
    }

    // Layer 1 restores the composited backdrop inside the bottom strip's scene rectangle. It is
    // drawn after the cover, so it hides any smoke there.
    if (background.isValid())
        layer (1, panicplatformview::bottomFireForegroundRestoreScene.toFloat(), [this] (juce::Graphics& lg)
        {
            lg.reduceClipRegion (panicplatformview::bottomFireForegroundRestoreScene);
            lg.drawImageAt (background, 0, 0, false);
        });

    if (referenceMockup.isValid())
        layer (2, overSmokeOutline.getBounds(), [this] (juce::Graphics& lg) { drawImageClippedTo (lg, referenceMockup, overSmokeOutline); });

    // The lettering image's bounds start at (0, 0), so shifting them by the position gives its
    // design area, 243 x 64 at (1003, 37).
    if (bypassLettering.isValid())
        layer (3, bypassLettering.getBounds().toFloat() + bypassLetteringPosition.toFloat(), [this] (juce::Graphics& lg)
        {
            lg.drawImageAt (bypassLettering, bypassLetteringPosition.x, bypassLetteringPosition.y, false);
        });

    if (plainBackground.isValid())
    {
        // The dial face is taken from the plain backdrop and cut to the ellipse inscribed in its
        // rectangle.
        layer (4, tiltDialFace, [this] (juce::Graphics& lg)
        {
            juce::Path faceOutline;
            faceOutline.addEllipse (tiltDialFace);
            lg.reduceClipRegion (faceOutline);
            drawPart (lg, plainBackground, tiltDialFaceSource, tiltDialFace.toNearestInt());
        });

        layer (5, tiltReadoutPlate.toFloat(), [this] (juce::Graphics& lg) { drawPart (lg, plainBackground, tiltReadoutPlateSource, tiltReadoutPlate); });
    }

    if (referenceMockup.isValid())
    {
        // Both arrows form one clip path, so a single layer fills both of them.
        juce::Path arrows (leftArrowOutline);
        arrows.addPath (rightArrowOutline);

        layer (6, arrows.getBounds(), [this, &arrows] (juce::Graphics& lg)
        {
            lg.reduceClipRegion (arrows);
            drawPart (lg, referenceMockup, arrowFillSource, arrowFill);
        });

        // Layer 7 draws the whole mockup through the mirror transform, clipped to the mirrored
        // arrows. Its area is the arrows' bounds after the mirror.
        const auto mirror = foregroundoutlines::mirrorAboutTiltDial();
        layer (7, arrows.getBoundsTransformed (mirror), [this, &arrows, &mirror] (juce::Graphics& lg)
        {
            lg.reduceClipRegion (arrows, mirror);
            lg.drawImageTransformed (referenceMockup, mirror, false);
        });
    }
}
