/*
 * Gives tests read and write access to the private state of PlatformCharacterScene and its smoke
 * effects, so the scene's public interface stays unchanged. Most members copy out a private field
 * or forward to a private method. A few write state directly (the exception schedule, loop steps,
 * state inputs, pending repaint) so a test can put the scene at a chosen moment without running
 * the clock. The collecting helpers placements, frameImages and families bundle per-loop data into
 * named lists that a test can iterate over and report by name. Of the writers, only setStateInputs
 * re-runs a scene rule afterwards; the others leave derived state as it was.
 */
#pragma once

// Tests reach the stage's private members through this one friend of PlatformCharacterScene
// and SmokeEffects; accessors are added here as the tests need them.

#include "scene/PlatformCharacterScene.h"
#include "scene/SmokeEffects.h"

#include <functional>
#include <string>
#include <vector>

namespace panicplatformview
{

// Holds no state of its own: every function is static and takes the scene by reference, so each
// call acts on that scene at the moment of the call.
struct SceneTestAccess
{
    // clearPendingRepaint and setPendingRepaint below write this same field, so a test can empty
    // it, make one change and then read only what that change asked for.
    static juce::Rectangle<int> pendingRepaint (const PlatformCharacterScene& scene) { return scene.pendingRepaint; }
    static double tilt (const PlatformCharacterScene& scene) { return scene.tilt; }
    static float displayedSaturation (const PlatformCharacterScene& scene) { return scene.displayedSaturation; }
    static bool geometryDirty (const PlatformCharacterScene& scene) { return scene.geometryDirty; }

    //==============================================================================
    // The standing stage: construction, placements, states, frame placement and painting.

    using Scene = PlatformCharacterScene;
    using Placement = Scene::FramePlacement;
    using State = Scene::IgnitionState;

    // Pairs a label with a copy of a placement, so a failing assertion can name the loop it was
    // checking.
    struct NamedPlacement
    {
        std::string name;
        Placement placement;
    };

    /** The 16 placements in the order the constructor sets them. */
    static std::vector<NamedPlacement> placements (const Scene& s)
    {
        // The list holds copies, so it shows the placements as they were when it was called, not
        // later changes.
        return { { "korvane", s.korvanePlacement },
                 { "tambourine happy", s.tambourineHappyPlacement },
                 { "tambourine backflip", s.tambourineBackflipPlacement },
                 { "tambourine nervous", s.tambourineNervousPlacement },
                 { "bass drum panic", s.bassDrumPanicPlacement },
                 { "bass drum idle", s.bassDrumIdlePlacement },
                 { "bass drum nervous", s.bassDrumNervousPlacement },
                 { "bass guitar panic", s.bassGuitarPanicPlacement },
                 { "bass guitar idle", s.bassGuitarIdlePlacement },
                 { "bass guitar slap solo", s.bassGuitarSlapSoloPlacement },
                 { "bass guitar nervous", s.bassGuitarNervousPlacement },
                 { "cymbal panic", s.cymbalPanicPlacement },
                 { "cymbal idle", s.cymbalIdlePlacement },
                 { "cymbal nervous", s.cymbalNervousPlacement },
                 { "bass drum nail blow", s.bassDrumNailBlowPlacement },
                 { "cymbal bow", s.cymbalBowPlacement } };
    }

    // images come from the scene's image array and cells from the frame table, each in its own
    // order; a test can compare the two sizes before pairing them by index.
    struct NamedFrames
    {
        std::string name;
        std::vector<juce::Image> images;
        std::vector<juce::Rectangle<int>> cells;
    };

    /** Every cut frame image with the atlas cell it was cut from, per image array. */
    static std::vector<NamedFrames> frameImages (const Scene& s)
    {
        std::vector<NamedFrames> all;
        // Generic lambda: any table works whose entries one of the cellOf overloads accepts,
        // whether AnimationFrame entries or bare rectangles.
        const auto add = [&all] (const char* name, const auto& images, const auto& table)
        {
            // cells starts empty and is filled from the table, one entry for each table entry.
            NamedFrames f { name, { images.begin(), images.end() }, {} };
            for (const auto& entry : table)
                f.cells.push_back (cellOf (entry));
            all.push_back (std::move (f));
        };
        // The result has 21 entries: the 16 placed loops plus the five fire loops, which have no
        // placement in placements.
        add ("korvane", s.korvaneImages, korvaneFrames);
        add ("tambourine happy", s.tambourineHappyImages, tambourineHappyFrames);
        add ("tambourine backflip", s.tambourineBackflipImages, tambourineBackflipFrames);
        add ("tambourine nervous", s.tambourineNervousImages, tambourineNervousFrames);
        add ("bass drum panic", s.bassDrumPanicImages, bassDrumPanicFrames);
        add ("bass drum idle", s.bassDrumIdleImages, bassDrumIdleFrames);
        add ("bass drum nervous", s.bassDrumNervousImages, bassDrumNervousFrames);
        add ("main body fire", s.mainBodyFireImages, mainBodyFireFrames);
        add ("bass guitar panic", s.bassGuitarPanicImages, bassGuitarPanicFrames);
        add ("small attachment fire", s.smallAttachmentFireImages, smallAttachmentFireFrames);
        add ("bass guitar idle", s.bassGuitarIdleImages, bassGuitarIdleFrames);
        // This loop's cells come from a table of plain rectangles, so the rectangle overload of
        // cellOf passes each one through unchanged.
        add ("bass guitar slap solo", s.bassGuitarSlapSoloImages, bassGuitarSlapSoloDrawingRects);
        add ("bass guitar nervous", s.bassGuitarNervousImages, bassGuitarNervousFrames);
        add ("cymbal panic", s.cymbalPanicImages, cymbalPanicFrames);
        add ("cymbal idle", s.cymbalIdleImages, cymbalIdleFrames);
        add ("cymbal nervous", s.cymbalNervousImages, cymbalNervousFrames);
        add ("bottom wide fire", s.bottomWideFireImages, bottomWideFireFrames);
        add ("bottom simmer fire", s.bottomSimmerFireImages, bottomSimmerFireFrames);
        add ("bottom medium fire", s.bottomMediumFireImages, bottomMediumFireFrames);
        // Like the slap solo, the nail blow and the bow take their cells from rectangle tables
        // rather than frame tables.
        add ("bass drum nail blow", s.bassDrumNailBlowImages, bassDrumNailBlowDrawingRects);
        add ("cymbal bow", s.cymbalBowImages, cymbalBowDrawingRects);
        return all;
    }

    // i must index an existing entry in characterLayers; operator[] does not check it.
    static const Scene::CharacterLayer& layer (const Scene& s, size_t i) { return s.characterLayers[i]; }
    static const std::vector<juce::Point<float>>& surfacePoints (const Scene& s) { return s.surfacePoints; }
    static const juce::Path& platformOutline (const Scene& s) { return s.platformOutline; }
    static juce::Rectangle<int> platformBounds (const Scene& s) { return s.platformBounds; }
    // neutralSurfaceHeightAt also reports through its out parameter whether x lies inside; this
    // accessor drops that flag, so the returned height alone cannot tell a test whether x was on
    // the surface.
    static double surfaceHeightAt (const Scene& s, double x) { bool inside = false; return s.neutralSurfaceHeightAt (x, inside); }

    // Asks characterState for characters 0 to 3 in order, so index k of the result is character k.
    static std::array<State, 4> states (const Scene& s)
    {
        return { s.characterState (0), s.characterState (1), s.characterState (2), s.characterState (3) };
    }
    static std::array<bool, 4> ignited (const Scene& s) { return s.ignited; }
    static const Scene::IdleState& idleState (const Scene& s, size_t i) { return s.idleStates[i]; }
    static float coverAmount (const Scene& s) { return s.smokeEffects.coverAmount; }
    static float smokeSaturation (const Scene& s) { return s.smokeEffects.displayedSaturation; }

    /** Puts the exception schedule in a state worth cancelling. */
    static void scheduleException (Scene& s, int pending, uint32_t cycleMask, double due)
    {
        // Only these three fields change; idleStates, lastException and the loop steps keep their
        // values.
        s.pendingException = pending;
        s.exceptionCycleMask = cycleMask;
        s.nextExceptionMilliseconds = due;
    }
    static int pendingException (const Scene& s) { return s.pendingException; }
    static uint32_t exceptionCycleMask (const Scene& s) { return s.exceptionCycleMask; }
    static double nextExceptionMilliseconds (const Scene& s) { return s.nextExceptionMilliseconds; }
    // A query on a const scene: it maps an elapsed time to the idle step the character would show,
    // without advancing anything.
    static size_t idleStepAt (const Scene& s, size_t character, double milliseconds)
    {
        return s.idleStepForElapsedMilliseconds (character, milliseconds);
    }
    static void suspendExceptionSchedule (Scene& s) { s.suspendExceptionSchedule(); }
    // Marks only this character's idle state as playing an exception from step at
    // startMilliseconds; the exception schedule fields are left as they were. character must be a
    // valid index into idleStates.
    static void startException (Scene& s, size_t character, size_t step, double startMilliseconds = 1.0)
    {
        auto& idle = s.idleStates[character];
        idle.exceptionPlaying = true;
        idle.exceptionStep = step;
        idle.exceptionStartMilliseconds = startMilliseconds;
    }
    /** Stores the two inputs as given (no clamping) and lets the state rule run. */
    static void setStateInputs (Scene& s, double tilt, float displayedSaturation)
    {
        // Both inputs are written before updateIgnitionStates runs, so the rule sees the new pair
        // and not a mix of old and new values.
        s.tilt = tilt;
        s.displayedSaturation = displayedSaturation;
        s.updateIgnitionStates();
    }

    /** Every global loop at global step g, as the animation clock would show it. */
    static void setGlobalStep (Scene& s, size_t g)
    {
        // Each loop's step is g modulo that loop's length; for the arrays typed here it matches
        // their size (10 bass drum panic, 9 bass drum nervous, 8 body fire, 5 small attachment
        // fire). For example, g = 23 gives 3, 7, 1, 11, 5, 3, 7, 5, 7 and 3 down this list. The
        // idle steps are not touched.
        s.bassDrumPanicStep = g % 10;
        s.bassGuitarPanicStep = g % 8;
        s.korvaneStep = g % 11;
        s.cymbalPanicStep = g % 12;
        s.bassDrumNervousStep = g % 9;
        s.bassGuitarNervousStep = g % 4;
        s.tambourineNervousStep = g % 8;
        s.cymbalNervousStep = g % 6;
        s.fireStep = g % 8;
        s.smallAttachmentFireStep = g % 5;
    }
    static size_t fireStep (const Scene& s) { return s.fireStep; }
    /** The burning loops' displayed steps as given, even past their last frames. */
    static void setBurningSteps (Scene& s, size_t bassDrum, size_t bassGuitar, size_t tambourine, size_t cymbal)
    {
        // No wrap is applied, so a test can put a step past the last frame and check how the scene
        // copes.
        s.bassDrumPanicStep = bassDrum;
        s.bassGuitarPanicStep = bassGuitar;
        // The tambourine's burning loop is driven by korvaneStep, just as families pairs
        // "tambourine burning" with korvaneFrames.
        s.korvaneStep = tambourine;
        s.cymbalPanicStep = cymbal;
    }

    // transform and bounds are closures that hold the scene by reference, and frames points into a
    // frame table, so a Family is usable only while that scene exists.
    struct Family
    {
        std::string name;
        std::function<juce::AffineTransform (size_t)> transform;
        std::function<juce::Rectangle<float> (size_t)> bounds;
        const AnimationFrame* frames;
        size_t frameCount;
        juce::Point<float> pivot;
        Placement placement;
    };

    /** Every loop's transform and bounds with the frames, pivot and placement they stand on. */
    static std::vector<Family> families (const Scene& s)
    {
        std::vector<Family> all;
        // Takes pointers to the scene's const member functions and wraps each in a closure that
        // calls it on s for a given step; the pivot is given here as literal design coordinates
        // for each loop.
        const auto add = [&] (const char* name, auto transform, auto bounds, const auto& frames, float px, float py,
                              const Placement& p)
        {
            all.push_back ({ name, [&s, transform] (size_t step) { return (s.*transform) (step); },
                             [&s, bounds] (size_t step) { return (s.*bounds) (step); }, frames.data(), frames.size(),
                             { px, py }, p });
        };
        add ("tambourine burning", &Scene::animationFrameTransform, &Scene::animationFrameBounds, korvaneFrames, 160.0f, 392.0f, s.korvanePlacement);
        add ("tambourine backflip", &Scene::backflipAnimationFrameTransform, &Scene::backflipAnimationFrameBounds, tambourineBackflipFrames, 250.5f, 540.5f, s.tambourineBackflipPlacement);
        add ("tambourine nervous", &Scene::nervousAnimationFrameTransform, &Scene::nervousAnimationFrameBounds, tambourineNervousFrames, 203.625f, 444.0f, s.tambourineNervousPlacement);
        add ("tambourine happy", &Scene::happyAnimationFrameTransform, &Scene::happyAnimationFrameBounds, tambourineHappyFrames, 188.625f, 444.0f, s.tambourineHappyPlacement);
        add ("bass drum burning", &Scene::bassDrumAnimationFrameTransform, &Scene::bassDrumAnimationFrameBounds, bassDrumPanicFrames, 313.5f, 577.5f, s.bassDrumPanicPlacement);
        add ("bass drum nervous", &Scene::bassDrumNervousAnimationFrameTransform, &Scene::bassDrumNervousAnimationFrameBounds, bassDrumNervousFrames, 313.5f, 515.0f, s.bassDrumNervousPlacement);
        add ("bass drum idle", &Scene::bassDrumIdleAnimationFrameTransform, &Scene::bassDrumIdleAnimationFrameBounds, bassDrumIdleFrames, 253.5f, 427.5f, s.bassDrumIdlePlacement);
        add ("bass guitar burning", &Scene::bassGuitarAnimationFrameTransform, &Scene::bassGuitarAnimationFrameBounds, bassGuitarPanicFrames, 297.25f, 592.5f, s.bassGuitarPanicPlacement);
        add ("bass guitar nervous", &Scene::bassGuitarNervousAnimationFrameTransform, &Scene::bassGuitarNervousAnimationFrameBounds, bassGuitarNervousFrames, 204.0f, 584.5f, s.bassGuitarNervousPlacement);
        add ("bass guitar slap solo", &Scene::guitarSoloAnimationStepTransform, &Scene::guitarSoloAnimationStepBounds, bassGuitarSlapSoloFrames, 242.0f, 573.5f, s.bassGuitarSlapSoloPlacement);
        add ("bass guitar idle", &Scene::bassGuitarIdleAnimationFrameTransform, &Scene::bassGuitarIdleAnimationFrameBounds, bassGuitarIdleFrames, 197.0f, 584.5f, s.bassGuitarIdlePlacement);
        add ("cymbal burning", &Scene::cymbalAnimationFrameTransform, &Scene::cymbalAnimationFrameBounds, cymbalPanicFrames, 320.0f, 595.0f, s.cymbalPanicPlacement);
        add ("cymbal nervous", &Scene::cymbalNervousAnimationFrameTransform, &Scene::cymbalNervousAnimationFrameBounds, cymbalNervousFrames, 224.0f, 518.0f, s.cymbalNervousPlacement);
        add ("cymbal idle", &Scene::cymbalIdleAnimationFrameTransform, &Scene::cymbalIdleAnimationFrameBounds, cymbalIdleFrames, 224.0f, 518.0f, s.cymbalIdlePlacement);
        // After the 14 named loops come one exception family per character, 0 to 3, so the result
        // holds 18 families. Each takes its frames, step count and pivot from that character's
        // clip and its placement from exceptionAnimationPlacement.
        for (size_t c = 0; c < 4; ++c)
        {
            const auto& clip = Scene::exceptionClip (c);
            all.push_back ({ "exception " + std::to_string (c),
                             [&s, c] (size_t step) { return s.exceptionAnimationStepTransform (c, step); },
                             [&s, c] (size_t step) { return s.exceptionAnimationStepBounds (c, step); }, clip.frames,
                             clip.stepCount, { clip.pivotX, clip.pivotY }, s.exceptionAnimationPlacement (c) });
        }
        return all;
    }

    // The forwards below expose the scene's private geometry one call each, so tests can check
    // transforms and bounds without painting.
    static juce::AffineTransform assemblyRotation (const Scene& s) { return s.assemblyRotation(); }
    static juce::AffineTransform bassDrumBurning (const Scene& s, size_t step) { return s.bassDrumAnimationFrameTransform (step); }
    static juce::AffineTransform tambourineBurning (const Scene& s, size_t step) { return s.animationFrameTransform (step); }
    static juce::AffineTransform bassGuitarBurning (const Scene& s, size_t step) { return s.bassGuitarAnimationFrameTransform (step); }
    static juce::AffineTransform cymbalBurning (const Scene& s, size_t step) { return s.cymbalAnimationFrameTransform (step); }
    static juce::AffineTransform bodyFireTransform (const Scene& s, size_t i) { return s.bodyFireTransform (i); }
    static juce::Rectangle<float> bodyFireBounds (const Scene& s, size_t i) { return s.bodyFireBounds (i); }
    static juce::AffineTransform headstockFireTransform (const Scene& s) { return s.headstockFireTransform(); }
    static juce::Rectangle<float> headstockFireBounds (const Scene& s) { return s.headstockFireBounds(); }
    static juce::AffineTransform cymbalFireTransform (const Scene& s, size_t side) { return s.cymbalFireTransform (side); }
    static juce::Rectangle<float> cymbalFireBounds (const Scene& s, size_t side) { return s.cymbalFireBounds (side); }
    static juce::Rectangle<float> registeredBeamBounds (const Scene& s) { return s.registeredBeamBounds(); }
    static juce::Rectangle<float> characterBounds (const Scene& s, size_t i) { return s.characterBounds (i); }
    static juce::Rectangle<float> characterVisualBounds (const Scene& s, size_t i) { return s.characterVisualBounds (i); }
    static juce::Rectangle<float> sceneDesignBounds (const Scene& s) { return s.sceneDesignBounds(); }
    static juce::Rectangle<float> recordedSceneBounds (const Scene& s) { return s.recordedSceneBounds; }
    static juce::Rectangle<float> paintedSceneBounds (const Scene& s) { return s.paintedSceneBounds; }
    // Forwards the conversion of a float design area to the integer pixel rectangle the scene
    // would use for a repaint.
    static juce::Rectangle<int> pixelBounds (const Scene& s, juce::Rectangle<float> area) { return s.pixelBounds (area); }
    // Forwards to the scene's own repaint request; its effect is read back through pendingRepaint.
    static void requestUnderlyingRepaint (Scene& s, juce::Rectangle<float> area) { s.requestUnderlyingRepaint (area); }
    // Resets the pending area to an empty rectangle, so the next read shows only requests made
    // after this call.
    static void clearPendingRepaint (Scene& s) { s.pendingRepaint = {}; }
    static juce::AffineTransform staticCharacterTransform (const Scene& s, size_t i) { return s.staticCharacterTransform (i); }

    // The image accessors below let tests inspect the cut frames and platform picture without
    // painting the scene.
    static juce::Image platformImage (const Scene& s) { return s.platformImage; }
    static juce::AffineTransform platformTransform (const Scene& s) { return s.platformTransform; }
    static const std::array<juce::Image, 8>& mainBodyFireImages (const Scene& s) { return s.mainBodyFireImages; }
    static const std::array<juce::Image, 5>& smallAttachmentFireImages (const Scene& s) { return s.smallAttachmentFireImages; }
    static const std::array<juce::Image, 10>& bassDrumPanicImages (const Scene& s) { return s.bassDrumPanicImages; }
    static const std::array<juce::Image, 9>& bassDrumNervousImages (const Scene& s) { return s.bassDrumNervousImages; }
    static const std::array<juce::Image, 8>& bottomSimmerFireImages (const Scene& s) { return s.bottomSimmerFireImages; }
    static const std::array<juce::Image, 8>& bottomMediumFireImages (const Scene& s) { return s.bottomMediumFireImages; }
    static const std::array<juce::Image, 8>& bottomWideFireImages (const Scene& s) { return s.bottomWideFireImages; }
    static juce::Image exceptionImage (const Scene& s, size_t i, size_t step) { return s.exceptionAnimationStepImage (i, step); }
    static juce::AffineTransform exceptionTransform (const Scene& s, size_t i, size_t step) { return s.exceptionAnimationStepTransform (i, step); }
    // The two cellOf overloads let frameImages read cells from both kinds of table: a frame's
    // source rectangle, or a rectangle as it stands.
    static juce::Rectangle<int> cellOf (const AnimationFrame& f) { return f.source; }
    static juce::Rectangle<int> cellOf (const juce::Rectangle<int>& r) { return r; }

    //==============================================================================
    // The clock, the activity and the specials' schedule. The first four are the scene's public
    // clock calls under the short names the tests use.

    static double sceneTime (const Scene& scene) { return scene.sceneTime(); }
    // Used with sceneTime and update to move the scene's clock to an exact value in tests.
    static void setSceneTime (Scene& scene, double t) { scene.setSceneTime (t); }
    // t is elapsed milliseconds, handed straight to the scene's update.
    static void update (Scene& scene, double t) { scene.updateAnimationForElapsedMilliseconds (t); }
    static int interval (const Scene& scene, double t) { return scene.nextAnimationIntervalMilliseconds (t); }
    // Runs the scene's tick at once, without waiting for the timer to fire.
    static void timerCallback (Scene& scene) { scene.timerCallback(); }
    static void startTimer (Scene& scene, int milliseconds) { scene.startTimer (milliseconds); }
    static bool timerRunning (const Scene& scene) { return scene.isTimerRunning(); }
    static int timerInterval (const Scene& scene) { return scene.getTimerInterval(); }
    /** The copies of the frames as drawn at the scene's size; null before a paint or when hidden. */
    static const imaging::TransformedImageCache* drawnFrames (const Scene& scene) { return scene.drawnFrames.get(); }

    // Non-const overloads of the const readers above return references, so a test can write these
    // fields in place.
    static Scene::IdleState& idleState (Scene& scene, size_t character) { return scene.idleStates[character]; }
    static double& nextExceptionMilliseconds (Scene& scene) { return scene.nextExceptionMilliseconds; }
    static int& pendingException (Scene& scene) { return scene.pendingException; }
    static int lastException (const Scene& scene) { return scene.lastException; }
    static Scene::IgnitionState characterState (const Scene& scene, size_t character) { return scene.characterState (character); }
    static size_t displayedIdleStep (const Scene& scene, size_t character) { return scene.displayedIdleStep (character); }

    /** Every loop's displayed step. */
    struct DisplayedSteps
    {
        // Grouped as the burning loops, the nervous loops, the two fire loops and the idle loops.
        size_t bassDrumPanic, bassGuitarPanic, korvane, cymbalPanic;
        size_t bassDrumNervous, bassGuitarNervous, tambourineNervous, cymbalNervous;
        size_t fire, smallAttachmentFire;
        size_t bassDrumIdle, bassGuitarIdle, tambourineIdle, cymbalIdle;
    };

    static DisplayedSteps displayedSteps (const Scene& scene)
    {
        // Aggregate initialisation, so the values must follow the field order of DisplayedSteps;
        // tambourineIdle is filled from tambourineHappyStep.
        return { scene.bassDrumPanicStep,   scene.bassGuitarPanicStep,   scene.korvaneStep,
                 scene.cymbalPanicStep,     scene.bassDrumNervousStep,   scene.bassGuitarNervousStep,
                 scene.tambourineNervousStep, scene.cymbalNervousStep,   scene.fireStep,
                 scene.smallAttachmentFireStep, scene.bassDrumIdleStep,  scene.bassGuitarIdleStep,
                 scene.tambourineHappyStep, scene.cymbalIdleStep };
    }

    // Overwrites whatever was pending, so a test can start from a known area.
    static void setPendingRepaint (Scene& scene, juce::Rectangle<int> area) { scene.pendingRepaint = area; }
};

} // namespace panicplatformview
