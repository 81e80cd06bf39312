/*
 * Builds the stage once. It takes the images, derives the platform's outline, surface points and
 * levelling transform from the reference platform, places each character layer neutrally on that
 * surface, cuts every animation's frames out of its atlas and gives each clip a placement. Panic
 * placements are computed on the surface under a layer's neutral anchor. The idle, nervous and
 * special placements are copies of those with another scale or a vertical shift, so they must be
 * assigned in the order shown. updateGeometry then turns the neutral layer transforms by the
 * tilt's angle about (727, 590), the pivot assemblyRotation also uses.
 */
#include "scene/PlatformCharacterScene.h"

#include "scene/BottomFire.h"
#include "scene/NeutralCutOut.h"
#include "scene/PlatformGeometry.h"

#include <cmath>

namespace panicplatformview
{

namespace
{
    // Copies each frame's source rectangle, so frame tables and plain rectangle tables can both
    // feed cutFrames.
    template <size_t N>
    std::array<juce::Rectangle<int>, N> sourceRects (const std::array<AnimationFrame, N>& frames)
    {
        std::array<juce::Rectangle<int>, N> rects;
        for (size_t i = 0; i < N; ++i)
            rects[i] = frames[i].source;
        return rects;
    }

    // A table that already holds rectangles is passed through without a copy.
    template <size_t N>
    const std::array<juce::Rectangle<int>, N>& sourceRects (const std::array<juce::Rectangle<int>, N>& rects)
    {
        return rects;
    }

    // One image per rectangle. A rectangle that repeats an earlier one takes that one's image,
    // so a repeated cell is never clipped twice; every image is a view of the atlas's pixels.
    void cutFrame (const juce::Image& atlas, const juce::Rectangle<int>* rects, juce::Image* images, size_t i)
    {
        // Runs over the earlier rectangles only. It relies on images 0..i-1 being filled already,
        // so callers must cut in ascending i, as every loop here does.
        for (size_t j = 0; j < i; ++j)
            if (rects[j] == rects[i])
            {
                images[i] = images[j];
                return;
            }
        images[i] = atlas.getClippedImage (rects[i]);
    }

    // Works for either kind of table. It binds the overload's result to a const reference, which
    // keeps the by-value copy of the frame overload alive for the whole loop.
    template <typename Table, size_t N>
    void cutFrames (const juce::Image& atlas, const Table& table, std::array<juce::Image, N>& images)
    {
        const auto& rects = sourceRects (table);
        for (size_t i = 0; i < N; ++i)
            cutFrame (atlas, rects.data(), images.data(), i);
    }

    // The mix as the cover's opacity: 1 - mix / 100 within 0..1, no cover for a mix that is not a number.
    float coverAmountForMix (double mixPercent) noexcept
    {
        // Examples: mix 25 gives 0.75, mix 0 gives a full cover of 1, mix 150 clamps to 0 and mix
        // -20 clamps to 1.
        return std::isfinite (mixPercent) ? (float) juce::jlimit (0.0, 1.0, 1.0 - mixPercent / 100.0) : 0.0f;
    }
} // namespace

// Saturation is kept within 0..10, and a non-finite value becomes 2; for example 12.5 becomes 10.
// The movement watcher watches this component itself, which is what routes peer and visibility
// changes to updateAnimationActivity.
PlatformCharacterScene::PlatformCharacterScene (juce::Image referencePlatform,
                                                juce::Image foreground,
                                                juce::Image korvaneAtlasImage,
                                                juce::Image bassDrumPanicAtlasImage,
                                                juce::Image mainBodyFireAtlasImage,
                                                juce::Image bassGuitarPanicAtlasImage,
                                                juce::Image smallAttachmentFireAtlasImage,
                                                juce::Image cymbalPanicAtlasImage,
                                                juce::Image bottomWideFireAtlasImage,
                                                juce::Image bottomSimmerFireAtlasImage,
                                                juce::Image bottomMediumFireAtlasImage,
                                                juce::Image tambourineHappyAtlasImage,
                                                juce::Image bassDrumIdleAtlasImage,
                                                juce::Image bassGuitarIdleAtlasImage,
                                                juce::Image cymbalIdleAtlasImage,
                                                juce::Image tambourineNervousAtlasImage,
                                                juce::Image bassDrumNervousAtlasImage,
                                                juce::Image bassGuitarNervousAtlasImage,
                                                juce::Image cymbalNervousAtlasImage,
                                                juce::Image tambourineBackflipAtlasImage,
                                                juce::Image bassGuitarSlapSoloAtlasImage,
                                                juce::Image bassDrumNailBlowAtlasImage,
                                                juce::Image cymbalBowAtlasImage,
                                                juce::Image smokeCoverAtlasImage,
                                                juce::Image smokePuffImage,
                                                double tiltToUse,
                                                double displayedSaturationToUse,
                                                double mixPercent)
    : juce::ComponentMovementWatcher (this),
      platformImage (std::move (referencePlatform)),
      foregroundImage (std::move (foreground)),
      korvaneAtlas (std::move (korvaneAtlasImage)),
      bassDrumPanicAtlas (std::move (bassDrumPanicAtlasImage)),
      mainBodyFireAtlas (std::move (mainBodyFireAtlasImage)),
      tambourineHappyAtlas (std::move (tambourineHappyAtlasImage)),
      bassDrumIdleAtlas (std::move (bassDrumIdleAtlasImage)),
      bassGuitarIdleAtlas (std::move (bassGuitarIdleAtlasImage)),
      cymbalIdleAtlas (std::move (cymbalIdleAtlasImage)),
      tambourineNervousAtlas (std::move (tambourineNervousAtlasImage)),
      bassDrumNervousAtlas (std::move (bassDrumNervousAtlasImage)),
      bassGuitarNervousAtlas (std::move (bassGuitarNervousAtlasImage)),
      cymbalNervousAtlas (std::move (cymbalNervousAtlasImage)),
      tambourineBackflipAtlas (std::move (tambourineBackflipAtlasImage)),
      bassGuitarSlapSoloAtlas (std::move (bassGuitarSlapSoloAtlasImage)),
      bassDrumNailBlowAtlas (std::move (bassDrumNailBlowAtlasImage)),
      cymbalBowAtlas (std::move (cymbalBowAtlasImage)),
      bassGuitarPanicAtlas (std::move (bassGuitarPanicAtlasImage)),
      smallAttachmentFireAtlas (std::move (smallAttachmentFireAtlasImage)),
      cymbalPanicAtlas (std::move (cymbalPanicAtlasImage)),
      bottomWideFireAtlas (std::move (bottomWideFireAtlasImage)),
      bottomSimmerFireAtlas (std::move (bottomSimmerFireAtlasImage)),
      bottomMediumFireAtlas (std::move (bottomMediumFireAtlasImage)),
      startMilliseconds (juce::Time::getMillisecondCounterHiRes()),
      tilt (tiltToUse),
      displayedSaturation (std::isfinite (displayedSaturationToUse)
                               ? (float) juce::jlimit (0.0, 10.0, displayedSaturationToUse)
                               : 2.0f),
      smokeEffects (std::move (smokeCoverAtlasImage), std::move (smokePuffImage))
{
    setName ("Platform and korvane preview");
    // The stage is transparent and lets every mouse click through to what lies beneath it.
    setOpaque (false);
    setInterceptsMouseClicks (false, false);

    // Image::getBounds always starts at (0, 0), so the origin handed to the silhouette scan below
    // is (0, 0) and silhouette points stay in the image's own pixels. A null image gives empty
    // bounds.
    platformBounds = platformImage.getBounds();
    platformImage = platformImage.getClippedImage (platformBounds);

    const auto silhouette = derivePlatformSilhouette (platformImage, platformBounds.getPosition());
    platformOutline = silhouette.outline;
    // The member of the same name hides the free function that builds the transform.
    platformTransform = panicplatformview::platformTransform();
    // The surface is needed in design units, sorted by x, before placeNeutralCharacters and the
    // onSurface placements below, since both read it.
    surfacePoints = platformSurfacePoints (silhouette.surfaceCandidates, platformTransform);

    const auto sources = characterSources();
    for (size_t i = 0; i < characterLayers.size(); ++i)
    {
        auto& layer = characterLayers[i];
        // A source with no contact points gets its foot anchor as its one contact, so contactGaps
        // always has at least one slot.
        layer.source = sources[i];
        if (layer.source.contactPoints.empty())
            layer.source.contactPoints.push_back (layer.source.footAnchor);
        // The neutral picture is the foreground's pixels inside sourceBounds, cut along the source
        // outline. Its opaque bounds come from that cut.
        layer.neutralImage = cutOutAlongOutline (foregroundImage, layer.source.sourceBounds, layer.source.outline);
        layer.opaqueBounds = opaqueBoundsOf (layer.neutralImage);
        layer.contactGaps.resize (layer.source.contactPoints.size());
    }
    // This must run before anchorX is used, since it sets every layer's neutralAnchor.
    placeNeutralCharacters();

    // Every clip stands on the surface below its character's calm foot anchor, leaning with
    // the surface there; the anchor sits half a unit into the surface.
    const auto onSurface = [this] (float x, float scale, float yOffset)
    {
        bool inside = false;
        FramePlacement p;
        p.x = x;
        p.y = (float) (neutralSurfaceHeightAt ((double) x, inside) + 0.5);
        p.scale = scale;
        p.angle = surfaceAngleAt (surfacePoints, (double) x);
        p.yOffset = yOffset;
        return p;
    };
    // Keeps x and the lean, shifts the height by dy (positive is lower on screen), sets a new
    // scale and drops the canvas offset.
    const auto movedBy = [] (FramePlacement p, float dy, float scale)
    {
        p.y += dy;
        p.scale = scale;
        p.yOffset = 0.0f;
        return p;
    };
    const auto withScale = [] (FramePlacement p, float scale)
    {
        p.scale = scale;
        return p;
    };
    // Uses the untilted neutral anchor, so placements are made in the level assembly and turned
    // later by assemblyRotation.
    const auto anchorX = [this] (size_t character) { return characterLayers[character].neutralAnchor.x; };

    cutFrames (korvaneAtlas, korvaneFrames, korvaneImages);
    // Only this placement carries a canvas offset: 8 units of its canvas sit below the anchor.
    korvanePlacement = onSurface (anchorX (2), 0.93f, 8.0f);
    cutFrames (tambourineHappyAtlas, tambourineHappyFrames, tambourineHappyImages);
    // The tambourine loops stand 4 units higher than the korvane clip, with no canvas offset.
    // Backflip and nervous copy this placement and change only the scale.
    tambourineHappyPlacement = movedBy (korvanePlacement, -4.0f, 0.46f);
    cutFrames (tambourineBackflipAtlas, tambourineBackflipFrames, tambourineBackflipImages);
    tambourineBackflipPlacement = withScale (tambourineHappyPlacement, 0.66f);
    cutFrames (tambourineNervousAtlas, tambourineNervousFrames, tambourineNervousImages);
    tambourineNervousPlacement = withScale (tambourineHappyPlacement, 0.46f);

    cutFrames (bassDrumPanicAtlas, bassDrumPanicFrames, bassDrumPanicImages);
    // The bass drum clip is centred 28.96 units left of its character's neutral anchor.
    bassDrumPanicPlacement = onSurface (anchorX (0) - 28.96f, 0.624f, 0.0f);
    cutFrames (bassDrumIdleAtlas, bassDrumIdleFrames, bassDrumIdleImages);
    bassDrumIdlePlacement = withScale (bassDrumPanicPlacement, 0.5f);
    cutFrames (bassDrumNervousAtlas, bassDrumNervousFrames, bassDrumNervousImages);
    // The nervous drum stands 4 units lower than the panic drum.
    bassDrumNervousPlacement = movedBy (bassDrumPanicPlacement, 4.0f, 0.6f);

    // The main body fire has no placement of its own. fireTransform pins it to a point of the
    // burning frame.
    cutFrames (mainBodyFireAtlas, mainBodyFireFrames, mainBodyFireImages);

    cutFrames (bassGuitarPanicAtlas, bassGuitarPanicFrames, bassGuitarPanicImages);
    bassGuitarPanicPlacement = onSurface (anchorX (1), 0.65f, 0.0f);
    cutFrames (smallAttachmentFireAtlas, smallAttachmentFireFrames, smallAttachmentFireImages);
    cutFrames (bassGuitarIdleAtlas, bassGuitarIdleFrames, bassGuitarIdleImages);
    bassGuitarIdlePlacement = withScale (bassGuitarPanicPlacement, 0.65f);
    // The slap solo is cut from its drawing rectangles, not from its step frames. Steps that reuse
    // a drawing then share one image.
    cutFrames (bassGuitarSlapSoloAtlas, bassGuitarSlapSoloDrawingRects, bassGuitarSlapSoloImages);
    bassGuitarSlapSoloPlacement = withScale (bassGuitarIdlePlacement, 0.65f);
    cutFrames (bassGuitarNervousAtlas, bassGuitarNervousFrames, bassGuitarNervousImages);
    // With dy 0 this is withScale plus dropping yOffset. The panic placement it came from already
    // has yOffset 0, so only the scale matters.
    bassGuitarNervousPlacement = movedBy (bassGuitarIdlePlacement, 0.0f, 0.65f);

    cutFrames (cymbalPanicAtlas, cymbalPanicFrames, cymbalPanicImages);
    cymbalPanicPlacement = onSurface (anchorX (3), 0.68f, 0.0f);
    cutFrames (cymbalIdleAtlas, cymbalIdleFrames, cymbalIdleImages);
    cymbalIdlePlacement = withScale (cymbalPanicPlacement, 0.585f);
    cutFrames (cymbalNervousAtlas, cymbalNervousFrames, cymbalNervousImages);
    cymbalNervousPlacement = movedBy (cymbalIdlePlacement, 0.0f, 0.585f);

    // The rectangles are copied into locals, so the pointers passed to cutFrame stay valid for the
    // whole loop.
    const auto wideRects = sourceRects (bottomWideFireFrames);
    const auto simmerRects = sourceRects (bottomSimmerFireFrames);
    const auto mediumRects = sourceRects (bottomMediumFireFrames);
    // The loop length comes from the wide fire's image array. The simmer and medium image arrays
    // and tables must be at least that long.
    for (size_t i = 0; i < bottomWideFireImages.size(); ++i)
    {
        cutFrame (bottomWideFireAtlas, wideRects.data(), bottomWideFireImages.data(), i);
        cutFrame (bottomSimmerFireAtlas, simmerRects.data(), bottomSimmerFireImages.data(), i);
        cutFrame (bottomMediumFireAtlas, mediumRects.data(), bottomMediumFireImages.data(), i);
    }

    // Listed in character order: 0 bass drum, 1 bass guitar, 2 korvane, 3 cymbal.
    const std::array<const FramePlacement*, 4> panicPlacements {
        &bassDrumPanicPlacement, &bassGuitarPanicPlacement, &korvanePlacement, &cymbalPanicPlacement
    };
    for (size_t i = 0; i < characterLayers.size(); ++i)
    {
        auto& layer = characterLayers[i];
        // Moves the neutral layer so its anchor lands on the panic placement point. For character
        // 2 the x shift is 0, because korvanePlacement.x is that anchor's x. For character 0 it is
        // -28.96. The y shift is the surface height plus 0.5, minus the anchor's y.
        layer.staticTransform = layer.neutralTransform.translated (panicPlacements[i]->x - layer.neutralAnchor.x,
                                                                   panicPlacements[i]->y - layer.neutralAnchor.y);
    }

    // The cymbal bow is cut inside the nail blow's loop, so its rectangles and images must be at
    // least as many as the nail blow's images.
    for (size_t i = 0; i < bassDrumNailBlowImages.size(); ++i)
    {
        cutFrame (bassDrumNailBlowAtlas, bassDrumNailBlowDrawingRects.data(), bassDrumNailBlowImages.data(), i);
        cutFrame (cymbalBowAtlas, cymbalBowDrawingRects.data(), cymbalBowImages.data(), i);
    }
    bassDrumNailBlowPlacement = withScale (bassDrumIdlePlacement, 0.5f);
    cymbalBowPlacement = withScale (cymbalIdlePlacement, 0.585f);

    // The cover's opacity is set before the smoke learns the saturation, so both are in place
    // before updateGeometry measures the scene.
    smokeEffects.coverAmount = coverAmountForMix (mixPercent);
    smokeEffects.setDisplayedSaturation ((double) displayedSaturation);

    // Only characters 1 and 2 get an offset here, 0 and 3 steps into their idle loops.
    idleStates[1].idleStepOffset = 0;
    idleStates[2].idleStepOffset = 3;

    // Ignition states must be known before updateGeometry, because sceneDesignBounds picks each
    // character's bounds from them.
    updateIgnitionStates();
    updateGeometry();
    // Seeding the painted bounds with the recorded ones lets the first updateAnimationActivity
    // repaint exactly the initial scene area.
    paintedSceneBounds = recordedSceneBounds;
}

PlatformCharacterScene::~PlatformCharacterScene()
{
    // Stops the timer before the members go away.
    stopTimer();
}

// Maps tilt to degrees at 8/3 degrees per unit, reaching ±12 at ±4.5 and holding there. For
// example, tilt 3 gives 8 degrees, tilt -6 gives -12 and NaN gives 0.
double PlatformCharacterScene::angleForTilt (double tiltToUse)
{
    if (! std::isfinite (tiltToUse))
        return 0.0;
    if (tiltToUse > 4.5)
        return 12.0;
    if (tiltToUse < -4.5)
        return -12.0;
    return 8.0 / 3.0 * tiltToUse;
}

juce::AffineTransform PlatformCharacterScene::sourceRegistration()
{
    return sourceRegistrationTransform();
}

void PlatformCharacterScene::updateGeometry()
{
    // The same angle and pivot as assemblyRotation, so layers and clips turn together.
    const auto radians = (float) (angleForTilt (tilt) * juce::MathConstants<double>::pi / 180.0);
    const auto rotation = juce::AffineTransform::rotation (radians, 727.0f, 590.0f);

    for (auto& layer : characterLayers)
    {
        // Each layer's transform, anchor and support are rebuilt from the neutral ones, so
        // repeated calls never pile up rotations.
        layer.transform = layer.neutralTransform.followedBy (rotation);
        layer.anchorWorld = layer.neutralAnchor.transformedBy (rotation);
        layer.support = layer.neutralSupport.transformedBy (rotation);
    }

    // Clears the flag that updateAnimationActivity checks. The recorded bounds are then refreshed
    // for the new angle.
    geometryDirty = false;
    recordedSceneBounds = sceneDesignBounds();
}

double PlatformCharacterScene::neutralSurfaceHeightAt (double x, bool& inside) const
{
    return surfaceHeightAt (surfacePoints, x, inside);
}

void PlatformCharacterScene::placeNeutralCharacters()
{
    for (size_t i = 0; i < characterLayers.size(); ++i)
    {
        auto& layer = characterLayers[i];
        // Replaces the gaps sized in the constructor with the placement's own gaps and minimum
        // gap.
        auto placed = placeNeutralCharacter (layer.source, i, surfacePoints);

        layer.source.neutralAngle = neutralAngles[i];
        // The same single-contact fallback as in the constructor, for a source changed after
        // construction.
        if (layer.source.contactPoints.empty())
            layer.source.contactPoints.push_back (layer.source.footAnchor);
        layer.neutralTransform = placed.neutralTransform;
        layer.neutralAnchor = placed.neutralAnchor;
        layer.neutralSupport = placed.neutralSupport;
        layer.contactGaps = std::move (placed.contactGaps);
        layer.minimumGap = placed.minimumGap;
        layer.contactsOverSurface = placed.contactsOverSurface;
    }
}

} // namespace panicplatformview
