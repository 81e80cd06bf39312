/*
 * Maps every drawn piece into design units and measures the area it covers. A loop frame is
 * scaled, its canvas pivot is moved onto its placement point, it is leaned with the surface there,
 * and then it is turned with the whole assembly by the tilt angle. Fires ride on a point of their
 * character's burning frame, growing with it but staying upright. Character, fire, beam, bottom
 * fire and smoke bounds combine into sceneDesignBounds. pixelBounds turns a design area into
 * component pixels with a 3-pixel margin, and requestUnderlyingRepaint queues only the pixels the
 * smoke cover leaves visible.
 */
#include "scene/PlatformCharacterScene.h"

#include "scene/BottomFire.h"
#include "scene/DesignAreas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace panicplatformview
{

namespace
{
    // Any index above 3 reads character 3, so callers never index past the four layers.
    size_t clampedCharacter (size_t character) noexcept { return character > 3 ? 3 : character; }

    template <size_t N>
    const AnimationFrame& clampedFrame (const std::array<AnimationFrame, N>& frames, size_t step) noexcept
    {
        // Needs N of at least 1. A step past the table shows its last frame.
        return frames[std::min (step, N - 1)];
    }

    // The canvas point (pivot.x, pivot.y - yOffset) lands on the anchor; the drawing then leans
    // with the surface about the anchor and turns with the platform.
    juce::AffineTransform frameTransform (const AnimationFrame& frame, juce::Point<float> pivot,
                                          const PlatformCharacterScene::FramePlacement& p,
                                          const juce::AffineTransform& assembly)
    {
        // Example: for korvane, with pivot (160, 392), yOffset 8 and frame offset (0, 0), the cell
        // point (160, 384) gives tx = p.x and ty = p.y, so it lands exactly on the anchor. The
        // lean turns about (p.x, p.y), so the anchor stays put.
        const float tx = (frame.offsetX - pivot.x) * p.scale + p.x;
        const float ty = (frame.offsetY - pivot.y + p.yOffset) * p.scale + p.y;
        return juce::AffineTransform::scale (p.scale)
            .translated (tx, ty)
            .rotated (p.angle, p.x, p.y)
            .followedBy (assembly);
    }

    juce::Rectangle<float> mappedBounds (juce::Rectangle<float> area, const juce::AffineTransform& t)
    {
        // The box around all four transformed corners, so rotated frames get an upright bounding
        // box.
        return area.transformedBy (t);
    }

    juce::Rectangle<float> cellBounds (const AnimationFrame& frame, const juce::AffineTransform& t)
    {
        // The transform maps cell-local coordinates, so the cell is measured from (0, 0) with the
        // source rectangle's size.
        return mappedBounds (frame.source.withZeroOrigin().toFloat(), t);
    }

    // A fire follows a point of its character's burning frame and grows with it, but stays upright.
    juce::AffineTransform fireTransform (const juce::AffineTransform& base, juce::Point<float> anchor, float factor,
                                         juce::Point<float> pivot)
    {
        const auto p = anchor.transformedBy (base);
        // The length of the base's first column is its scale with any rotation removed. For
        // example, a bass drum base at scale 0.624 under pure rotations gives 0.624 × 1.02 =
        // 0.63648. The fire's pivot then lands on the mapped anchor, with no turn.
        const float s = std::hypot (base.mat00, base.mat10) * factor;
        return juce::AffineTransform::scale (s).translated (p.x - pivot.x * s, p.y - pivot.y * s);
    }

    // The main fire cell is 627 units square, centred in x on its pivot, which sits 64 units below
    // the cell's middle.
    const juce::Point<float> mainFirePivot { 313.5f, 377.5f };
    const juce::Rectangle<float> mainFireCell { 0.0f, 0.0f, 627.0f, 627.0f };
    const juce::Point<float> headstockFirePivot { 166.51515f, 248.39554f };
    const juce::Rectangle<float> headstockFireCell { 0.0f, 0.0f, 314.0f, 314.0f };

    template <size_t N>
    juce::Point<float> clampedAnchor (const std::array<juce::Point<float>, N>& anchors, size_t step) noexcept
    {
        return anchors[std::min (step, N - 1)];
    }

    int saturatedFloor (double v) noexcept
    {
        // Clamping to the int range before the cast keeps the conversion defined for very large
        // values. pixelBounds has already rejected non-finite input.
        return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), std::floor (v));
    }

    int saturatedCeil (double v) noexcept
    {
        return (int) juce::jlimit ((double) std::numeric_limits<int>::min(), (double) std::numeric_limits<int>::max(), std::ceil (v));
    }
} // namespace

// Each loop's transform and bounds at a step: its frame table, its pivot in the loop canvas
// and its placement. A step past the last frame shows the last frame.
#define CALDERINE_FRAME_FAMILY(transformName, boundsName, frames, pivotX, pivotY, placement)                          \
    juce::AffineTransform PlatformCharacterScene::transformName (size_t step) const                                   \
    {                                                                                                                 \
        return frameTransform (clampedFrame (frames, step), { pivotX, pivotY }, placement, assemblyRotation());       \
    }                                                                                                                 \
    juce::Rectangle<float> PlatformCharacterScene::boundsName (size_t step) const                                     \
    {                                                                                                                 \
        return cellBounds (clampedFrame (frames, step), transformName (step));                                        \
    }

// Each family reads its transform and its bounds from the same clamped frame, so the bounds always
// match what is drawn at that step.
CALDERINE_FRAME_FAMILY (animationFrameTransform, animationFrameBounds, korvaneFrames, 160.0f, 392.0f, korvanePlacement)
CALDERINE_FRAME_FAMILY (backflipAnimationFrameTransform, backflipAnimationFrameBounds, tambourineBackflipFrames,
                        tambourineBackflipClip.pivotX, tambourineBackflipClip.pivotY, tambourineBackflipPlacement)
CALDERINE_FRAME_FAMILY (nervousAnimationFrameTransform, nervousAnimationFrameBounds, tambourineNervousFrames,
                        203.625f, 444.0f, tambourineNervousPlacement)
CALDERINE_FRAME_FAMILY (happyAnimationFrameTransform, happyAnimationFrameBounds, tambourineHappyFrames,
                        tambourineHappyClip.pivotX, tambourineHappyClip.pivotY, tambourineHappyPlacement)
CALDERINE_FRAME_FAMILY (bassDrumAnimationFrameTransform, bassDrumAnimationFrameBounds, bassDrumPanicFrames,
                        313.5f, 577.5f, bassDrumPanicPlacement)
CALDERINE_FRAME_FAMILY (bassDrumNervousAnimationFrameTransform, bassDrumNervousAnimationFrameBounds, bassDrumNervousFrames,
                        313.5f, 515.0f, bassDrumNervousPlacement)
CALDERINE_FRAME_FAMILY (bassDrumIdleAnimationFrameTransform, bassDrumIdleAnimationFrameBounds, bassDrumIdleFrames,
                        bassDrumIdleClip.pivotX, bassDrumIdleClip.pivotY, bassDrumIdlePlacement)
CALDERINE_FRAME_FAMILY (bassGuitarAnimationFrameTransform, bassGuitarAnimationFrameBounds, bassGuitarPanicFrames,
                        297.25f, 592.5f, bassGuitarPanicPlacement)
CALDERINE_FRAME_FAMILY (bassGuitarNervousAnimationFrameTransform, bassGuitarNervousAnimationFrameBounds,
                        bassGuitarNervousFrames, 204.0f, 584.5f, bassGuitarNervousPlacement)
CALDERINE_FRAME_FAMILY (guitarSoloAnimationStepTransform, guitarSoloAnimationStepBounds, bassGuitarSlapSoloFrames,
                        bassGuitarSlapSoloClip.pivotX, bassGuitarSlapSoloClip.pivotY, bassGuitarSlapSoloPlacement)
CALDERINE_FRAME_FAMILY (bassGuitarIdleAnimationFrameTransform, bassGuitarIdleAnimationFrameBounds, bassGuitarIdleFrames,
                        bassGuitarIdleClip.pivotX, bassGuitarIdleClip.pivotY, bassGuitarIdlePlacement)
CALDERINE_FRAME_FAMILY (cymbalAnimationFrameTransform, cymbalAnimationFrameBounds, cymbalPanicFrames,
                        320.0f, 595.0f, cymbalPanicPlacement)
CALDERINE_FRAME_FAMILY (cymbalNervousAnimationFrameTransform, cymbalNervousAnimationFrameBounds, cymbalNervousFrames,
                        224.0f, 518.0f, cymbalNervousPlacement)
CALDERINE_FRAME_FAMILY (cymbalIdleAnimationFrameTransform, cymbalIdleAnimationFrameBounds, cymbalIdleFrames,
                        cymbalIdleClip.pivotX, cymbalIdleClip.pivotY, cymbalIdlePlacement)

#undef CALDERINE_FRAME_FAMILY

juce::AffineTransform PlatformCharacterScene::assemblyRotation() const
{
    const auto degrees = angleForTilt (tilt);
    return juce::AffineTransform::rotation ((float) (degrees * juce::MathConstants<double>::pi / 180.0), 727.0f, 590.0f);
}

const PlatformCharacterScene::FramePlacement& PlatformCharacterScene::exceptionAnimationPlacement (size_t character) const
{
    // Any index other than 0, 1 or 2 gets the cymbal bow.
    switch (character)
    {
        case 0: return bassDrumNailBlowPlacement;
        case 1: return bassGuitarSlapSoloPlacement;
        case 2: return tambourineBackflipPlacement;
        default: return cymbalBowPlacement;
    }
}

juce::Image PlatformCharacterScene::exceptionAnimationStepImage (size_t character, size_t step) const
{
    switch (character)
    {
        // Steps are clamped to each clip's last step (13, 22, 8 and 12). The drum, guitar and
        // cymbal specials go through a step-to-drawing table, so repeated drawings share one
        // image, while the backflip indexes its images directly.
        case 0: return bassDrumNailBlowImages[bassDrumNailBlowDrawingForStep[std::min<size_t> (step, 13)]];
        case 1: return bassGuitarSlapSoloImages[bassGuitarSlapSoloDrawingForStep[std::min<size_t> (step, 22)]];
        case 2: return tambourineBackflipImages[std::min<size_t> (step, 8)];
        default: return cymbalBowImages[cymbalBowDrawingForStep[std::min<size_t> (step, 12)]];
    }
}

namespace
{
    const AnimationFrame& clampedClipFrame (const AnimationClip& clip, size_t step) noexcept
    {
        // Needs a stepCount of at least 1. A step past the clip shows its last frame.
        return clip.frames[std::min (step, clip.stepCount - 1)];
    }
} // namespace

juce::AffineTransform PlatformCharacterScene::exceptionAnimationStepTransform (size_t character, size_t step) const
{
    const auto& clip = exceptionClip (character);
    return frameTransform (clampedClipFrame (clip, step), { clip.pivotX, clip.pivotY },
                           exceptionAnimationPlacement (character), assemblyRotation());
}

juce::Rectangle<float> PlatformCharacterScene::exceptionAnimationStepBounds (size_t character, size_t step) const
{
    return cellBounds (clampedClipFrame (exceptionClip (character), step), exceptionAnimationStepTransform (character, step));
}

juce::AffineTransform PlatformCharacterScene::bodyFireTransform (size_t character) const
{
    // Character 2's fire follows the korvane frame at 0.56 of its scale. Any other index gets the
    // bass drum's fire, and fireBounds calls this only for 0 and 2.
    if (character == 2)
        return fireTransform (animationFrameTransform (korvaneStep), clampedAnchor (tambourineFireAnchorsContent, korvaneStep),
                              0.56f, mainFirePivot);
    return fireTransform (bassDrumAnimationFrameTransform (bassDrumPanicStep),
                          clampedAnchor (bassDrumFireAnchorsContent, bassDrumPanicStep), 1.02f, mainFirePivot);
}

juce::Rectangle<float> PlatformCharacterScene::bodyFireBounds (size_t character) const
{
    return mappedBounds (mainFireCell, bodyFireTransform (character));
}

juce::AffineTransform PlatformCharacterScene::headstockFireTransform() const
{
    // The headstock fire follows the bass guitar's panic frame and uses its own smaller cell and
    // pivot.
    return fireTransform (bassGuitarAnimationFrameTransform (bassGuitarPanicStep),
                          clampedAnchor (bassGuitarHeadstockAnchorsContent, bassGuitarPanicStep), 0.8985669f,
                          headstockFirePivot);
}

juce::Rectangle<float> PlatformCharacterScene::headstockFireBounds() const
{
    return mappedBounds (headstockFireCell, headstockFireTransform());
}

juce::AffineTransform PlatformCharacterScene::cymbalFireTransform (size_t side) const
{
    // Side 0 is the left fire, and any other side the right. Both follow the same cymbal panic
    // frame at 0.528 of its scale.
    const auto& anchors = side == 0 ? cymbalLeftFireAnchorsContent : cymbalRightFireAnchorsContent;
    return fireTransform (cymbalAnimationFrameTransform (cymbalPanicStep), clampedAnchor (anchors, cymbalPanicStep),
                          0.528f, mainFirePivot);
}

juce::Rectangle<float> PlatformCharacterScene::cymbalFireBounds (size_t side) const
{
    return mappedBounds (mainFireCell, cymbalFireTransform (side));
}

juce::AffineTransform PlatformCharacterScene::beamTransform() const
{
    // Platform-image pixels are levelled into design units, then turned with the assembly.
    return platformTransform.followedBy (assemblyRotation());
}

juce::Rectangle<float> PlatformCharacterScene::registeredBeamBounds() const
{
    // Transforming the outline's points, rather than the box around the untransformed path, keeps
    // the box tight under rotation. Curve control points are included, and since a curve stays
    // within its control points the box still covers it.
    const auto beam = beamTransform();
    juce::Path::Iterator it (platformOutline);
    bool any = false;
    float left = 0, top = 0, right = 0, bottom = 0;

    const auto include = [&] (float x, float y)
    {
        beam.transformPoint (x, y);
        if (! any)
        {
            left = right = x;
            top = bottom = y;
            any = true;
            return;
        }
        left = std::min (left, x);
        right = std::max (right, x);
        top = std::min (top, y);
        bottom = std::max (bottom, y);
    };

    while (it.next())
    {
        switch (it.elementType)
        {
            case juce::Path::Iterator::startNewSubPath:
            case juce::Path::Iterator::lineTo:
                include (it.x1, it.y1);
                break;
            case juce::Path::Iterator::quadraticTo:
                include (it.x1, it.y1);
                include (it.x2, it.y2);
                break;
            case juce::Path::Iterator::cubicTo:
                include (it.x1, it.y1);
                include (it.x2, it.y2);
                include (it.x3, it.y3);
                break;
            case juce::Path::Iterator::closePath:
                break;
        }
    }

    // An empty outline, for example from a null platform image, gives an empty rectangle.
    if (! any)
        return {};
    return { left, top, right - left, bottom - top };
}

juce::Rectangle<float> PlatformCharacterScene::characterBounds (size_t character) const
{
    const auto i = clampedCharacter (character);
    const bool burning = ignited[i];
    const auto& idle = idleStates[i];
    const bool nervous = characterState (i) == IgnitionState::nervous;

    // Order of precedence: burning first, then a playing special (the break falls through to the
    // special's bounds), then nervous, then the idle loop.
    switch (i)
    {
        case 0:
            if (burning) return bassDrumAnimationFrameBounds (bassDrumPanicStep);
            if (idle.exceptionPlaying) break;
            return nervous ? bassDrumNervousAnimationFrameBounds (bassDrumNervousStep)
                           : bassDrumIdleAnimationFrameBounds (bassDrumIdleStep);
        case 1:
            if (burning) return bassGuitarAnimationFrameBounds (bassGuitarPanicStep);
            if (idle.exceptionPlaying) break;
            return nervous ? bassGuitarNervousAnimationFrameBounds (bassGuitarNervousStep)
                           : bassGuitarIdleAnimationFrameBounds (bassGuitarIdleStep);
        case 2:
            if (burning) return animationFrameBounds (korvaneStep);
            if (idle.exceptionPlaying) break;
            return nervous ? nervousAnimationFrameBounds (tambourineNervousStep)
                           : happyAnimationFrameBounds (tambourineHappyStep);
        default:
            if (burning) return cymbalAnimationFrameBounds (cymbalPanicStep);
            if (idle.exceptionPlaying) break;
            return nervous ? cymbalNervousAnimationFrameBounds (cymbalNervousStep)
                           : cymbalIdleAnimationFrameBounds (cymbalIdleStep);
    }
    return exceptionAnimationStepBounds (i, idle.exceptionStep);
}

juce::Rectangle<float> PlatformCharacterScene::characterVisualBounds (size_t character) const
{
    const auto i = clampedCharacter (character);
    auto bounds = characterBounds (i);
    // Fires count only while the character burns. Characters with one fire add an empty second
    // rectangle.
    if (! ignited[i])
        return bounds;

    const auto fires = fireBounds (i);
    return unionOfAreas (unionOfAreas (bounds, fires[0]), fires[1]);
}

std::array<juce::Rectangle<float>, 2> PlatformCharacterScene::fireBounds (size_t character) const
{
    const auto i = clampedCharacter (character);
    switch (i)
    {
        case 0:
        case 2: return { bodyFireBounds (i), {} };
        case 1: return { headstockFireBounds(), {} };
        default: return { cymbalFireBounds (0), cymbalFireBounds (1) };
    }
}

juce::Rectangle<float> PlatformCharacterScene::sceneDesignBounds() const
{
    auto area = registeredBeamBounds();
    for (size_t i = 0; i < 4; ++i)
        area = unionOfAreas (area, characterVisualBounds (i));
    area = unionOfAreas (area, bottomFireVisibleSceneBounds ((double) displayedSaturation));
    // While the cover shows at all, the whole stage window counts as scene.
    if (smokeEffects.coverAmount > 0.0f)
        area = unionOfAreas (area, stageWindow);
    area = unionOfAreas (area, smokeEffects.puffBounds (0));
    return unionOfAreas (area, smokeEffects.puffBounds (1));
}

juce::AffineTransform PlatformCharacterScene::designToComponent() const
{
    // The 1448 × 1086 design space is stretched to the component, independently in x and y.
    return juce::AffineTransform::scale ((float) getWidth() / 1448.0f, (float) getHeight() / 1086.0f);
}

juce::Rectangle<int> PlatformCharacterScene::pixelBounds (juce::Rectangle<float> designArea) const
{
    const auto view = designToComponent();
    const juce::Point<float> corners[] { designArea.getTopLeft(), designArea.getTopRight(), designArea.getBottomLeft(),
                                         designArea.getBottomRight() };
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (size_t c = 0; c < 4; ++c)
    {
        const auto p = corners[c].transformedBy (view);
        // An area that is not a number has no pixels.
        if (! (std::isfinite (p.x) && std::isfinite (p.y)))
            return {};
        minX = c == 0 ? p.x : std::min (minX, p.x);
        maxX = c == 0 ? p.x : std::max (maxX, p.x);
        minY = c == 0 ? p.y : std::min (minY, p.y);
        maxY = c == 0 ? p.y : std::max (maxY, p.y);
    }

    // Example: design area (100, 100, 10, 10) in a 724 × 543 component maps to (50, 50)-(55, 55).
    // The 3-pixel margin widens that to (47, 47)-(58, 58), an 11 × 11 rectangle.
    const double left = (double) minX - 3.0;
    const double top = (double) minY - 3.0;
    const double right = left + std::max (0.0, (double) maxX - (double) minX + 6.0);
    const double bottom = top + std::max (0.0, (double) maxY - (double) minY + 6.0);

    // The result is clipped to the component. An area wholly outside it gives an empty or
    // zero-size rectangle.
    const int x0 = std::max (saturatedFloor (left), 0);
    const int y0 = std::max (saturatedFloor (top), 0);
    const int x1 = std::min (saturatedCeil (right), getWidth());
    const int y1 = std::min (saturatedCeil (bottom), getHeight());
    if (x1 < x0 || y1 < y0)
        return {};
    return { x0, y0, x1 - x0, y1 - y0 };
}

void PlatformCharacterScene::requestUnderlyingRepaint (juce::Rectangle<float> designArea)
{
    // Areas the smoke cover fully hides are skipped. The smoke's own damage goes straight to
    // repaint in the animation update instead.
    if (! smokeEffects.underlyingDamageVisible (designArea))
        return;

    const auto p = pixelBounds (designArea);
    if (p.isEmpty())
        return;

    // The area joins the pending repaint even while hidden, so updateAnimationActivity can repaint
    // it once the stage shows again.
    pendingRepaint = pendingRepaint.getUnion (p);
    if (isShowing())
        repaint (p);
}

const CharacterSourceDefinition& PlatformCharacterScene::characterSource (size_t character) const
{
    return characterLayers[clampedCharacter (character)].source;
}

juce::Image PlatformCharacterScene::characterImage (size_t character) const
{
    return characterLayers[clampedCharacter (character)].neutralImage;
}

juce::Point<float> PlatformCharacterScene::characterSupport (size_t character) const
{
    return characterLayers[clampedCharacter (character)].support;
}

juce::Point<float> PlatformCharacterScene::characterAnchorWorld (size_t character) const
{
    return characterLayers[clampedCharacter (character)].anchorWorld;
}

juce::AffineTransform PlatformCharacterScene::characterTransform (size_t character) const
{
    return characterLayers[clampedCharacter (character)].transform;
}

juce::AffineTransform PlatformCharacterScene::neutralCharacterTransform (size_t character) const
{
    return characterLayers[clampedCharacter (character)].neutralTransform;
}

juce::AffineTransform PlatformCharacterScene::staticCharacterTransform (size_t character) const
{
    const auto& layer = characterLayers[clampedCharacter (character)];
    // Input is taken relative to sourceBounds' top-left corner, then carried by the layer's
    // panic-aligned transform and turned with the assembly.
    const auto origin = layer.source.sourceBounds.getPosition().toFloat();
    return juce::AffineTransform::translation (origin.x, origin.y)
        .followedBy (layer.staticTransform)
        .followedBy (assemblyRotation());
}

} // namespace panicplatformview
