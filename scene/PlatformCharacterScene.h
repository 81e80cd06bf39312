#pragma once

// The animated stage of the Fun appearance: a platform that tilts with the tilt control, four
// instrument characters standing on it that turn nervous and catch fire as the saturation
// rises, the fire under the platform and the smoke over the stage. It animates itself while,
// and only while, it is showing, and repaints only the regions that changed.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "imaging/TransformedImageCache.h"
#include "scene/CharacterSources.h"
#include "scene/FrameTables.h"
#include "scene/SmokeEffects.h"

namespace panicplatformview
{

struct SceneTestAccess;

class PlatformCharacterScene : public juce::Component,
                               private juce::Timer,
                               private juce::ComponentMovementWatcher
{
public:
    /** Where a clip's frames stand: the anchor the clip's foot pivot lands on, frame-canvas
        pixels to design units, the lean about the anchor (radians) and a vertical offset in
        canvas pixels added before scaling. */
    struct FramePlacement
    {
        float x = 0.0f;
        float y = 0.0f;
        float scale = 1.0f;
        float angle = 0.0f;
        float yOffset = 0.0f;
    };

    /** One character's calm figure, cut out of the foreground art and stood on the platform. */
    struct CharacterLayer
    {
        CharacterSourceDefinition source;
        juce::Image neutralImage;
        /** Pixels of neutralImage with alpha >= 3, in the image's own pixels. */
        juce::Rectangle<int> opaqueBounds;
        juce::AffineTransform neutralTransform;
        juce::AffineTransform transform;
        juce::AffineTransform staticTransform;
        juce::Point<float> support;
        std::vector<double> contactGaps;
        double minimumGap = 0.0;
        bool contactsOverSurface = false;
        juce::Point<float> neutralAnchor;
        juce::Point<float> anchorWorld;
        juce::Point<float> neutralSupport;
    };

    enum class IgnitionState : int
    {
        calm = 0,
        nervous = 1,
        burning = 2
    };

    /** A character's idle clock and its running idle special (exception). */
    struct IdleState
    {
        bool exceptionPlaying = false;
        size_t exceptionStep = 0;
        size_t idleStepOffset = 0;
        double exceptionStartMilliseconds = 0.0;
        double idleStartMilliseconds = 0.0;
    };

    /** Takes the 25 stage images (moved from) and the current tilt (dB per octave), displayed
        saturation (0 to 10) and mix (percent). The animation starts once the scene shows. */
    PlatformCharacterScene (juce::Image referencePlatform,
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
                            double tilt,
                            double displayedSaturation,
                            double mixPercent);

    ~PlatformCharacterScene() override;

    //==============================================================================
    // Inputs and painting.

    /** The saturation on the 0 to 10 dial scale (2 when not finite). */
    void setDisplayedSaturation (double);
    /** The tilt in dB per octave, clamped to -4.5..4.5 (0 when not finite). */
    void setTilt (double);
    /** The mix in percent; sets the smoke cover's opacity to 1 - mix / 100. */
    void setMixPercent (double);
    /** Two design-space areas kept free of smoke. */
    void setSmokeExclusions (const std::array<juce::Rectangle<float>, 2>&);

    void paint (juce::Graphics&) override;

    /** Has the atlases the stage draws in its present states made ahead on worker threads, so
        that its first picture after showing need not decode them itself. */
    void preparePictures() const;

    //==============================================================================
    /** Degrees of the assembly rotation for a tilt: 8/3 of the tilt, +-12 beyond +-4.5, 0
        when not finite. */
    static double angleForTilt (double tilt);
    /** Foreground-art pixels to design units. */
    static juce::AffineTransform sourceRegistration();

    /** The editor's overlay redraws the smoke cover through this when it changes. */
    std::function<void()> onSmokeCoverChanged;

    //==============================================================================
    // The clock driven from outside. The scene's timer reads the real clock; programs that
    // record, replay or measure the stage step it at scene times of their choosing instead,
    // so that the same steps paint the same pictures in every run.

    /** Milliseconds since the clock started, as the timer reads them now. */
    double sceneTime() const;
    /** Moves the clock's start so that it reads `t` now: the scene can be shown at a chosen time. */
    void setSceneTime (double t);
    /** What the timer does when the clock reads `elapsedMilliseconds`: every loop, special and
        puff moves on to that time, and what looks different is asked to be repainted. */
    void updateAnimationForElapsedMilliseconds (double elapsedMilliseconds);
    /** How long after an update at `elapsedMilliseconds` the timer comes again. */
    int nextAnimationIntervalMilliseconds (double elapsedMilliseconds) const;
    /** Seeds the specials' picks and the smoke's draws, so that a run can be repeated. */
    void seedRandoms (juce::int64 seed);
    /** Ends every special and drops their schedule: the next update at which a character is
        calm schedules the next special from its own time. */
    void suspendExceptionSchedule();
    /** The next special falls due at scene time `t`; it starts once the chosen character's
        idle loop comes round. */
    void scheduleNextSpecial (double t);
    /** A character's idle clock and special as they stand. */
    const IdleState& idleState (size_t character) const;

    //==============================================================================
    // Where the stage repaints, for pictures that outline it, and its specials posed.

    /** The areas, in design units, that the stage repaints by as it stands now. */
    struct RepaintAreas
    {
        struct Character
        {
            /** The figure as it stands, without its fires. */
            juce::Rectangle<float> figure;
            /** What it draws now, its fires included. */
            juce::Rectangle<float> drawn;
            /** Its fires while it burns (the cymbal has two); empty otherwise. */
            std::array<juce::Rectangle<float>, 2> fires;
            bool burning = false;
        };

        /** Everything animated. */
        juce::Rectangle<float> animated;
        /** The platform's beam. */
        juce::Rectangle<float> beam;
        /** The fire under the platform at the displayed saturation. */
        juce::Rectangle<float> bottomFire;
        std::array<Character, 4> characters;
    };

    RepaintAreas repaintAreas() const;

    /** The steps of a character's special. */
    static size_t specialStepCount (size_t character);
    /** Shows a calm character at one step of its special until the clock next moves: the
        special as a still picture. */
    void showSpecialStep (size_t character, size_t step);

private:
    friend struct SceneTestAccess;

    //==============================================================================
    // Construction and geometry.

    /** Recomputes the tilt-dependent geometry of the layers and the recorded scene bounds. */
    void updateGeometry();
    /** The platform surface height at design x; `inside` tells whether x lies within the surface. */
    double neutralSurfaceHeightAt (double x, bool& inside) const;
    /** Stands each calm figure on the platform surface. */
    void placeNeutralCharacters();

    //==============================================================================
    // Character states and idle specials.

    void updateIgnitionStates();
    /** The state of character 0 to 3; any index above 3 reads the cymbal's. */
    IgnitionState characterState (size_t character) const;
    static const AnimationClip& idleClip (size_t character);
    static const AnimationClip& exceptionClip (size_t character);
    bool exceptionEligible (size_t character) const;
    size_t displayedIdleStep (size_t character) const;
    size_t idleStepForElapsedMilliseconds (size_t character, double elapsedMilliseconds) const;
    void cancelException (size_t character);
    void updateExceptionsForElapsedMilliseconds (double elapsedMilliseconds);

    //==============================================================================
    // The pictures' pixels, made when first needed or ahead.

    /** The atlases a paint draws from in the characters' present states and effects. */
    std::vector<juce::Image> imagesDrawnNow() const;
    /** The atlas of a character's idle special. */
    const juce::Image& specialAtlas (size_t character) const;
    /** After the first picture: has every state's atlases but the specials made ahead (a
        special's are asked for when it is about to play). */
    void requestEveryStatesPictures();
    /** The flame tips of the bottom-fire layers burning at the present saturation, found from
        their frames the first time a layer is in use. */
    void findFlameTipsOfLayersInUse();

    //==============================================================================
    // Animation clock and activity.

    void timerCallback() override;
    void componentMovedOrResized (bool wasMoved, bool wasResized) override;
    void componentPeerChanged() override;
    void componentVisibilityChanged() override;

    void updateAnimationActivity();

    //==============================================================================
    // Frame placement and repaint regions.

    juce::AffineTransform assemblyRotation() const;

    juce::AffineTransform animationFrameTransform (size_t step) const;
    juce::Rectangle<float> animationFrameBounds (size_t step) const;
    juce::AffineTransform backflipAnimationFrameTransform (size_t step) const;
    juce::Rectangle<float> backflipAnimationFrameBounds (size_t step) const;
    juce::AffineTransform nervousAnimationFrameTransform (size_t step) const;
    juce::Rectangle<float> nervousAnimationFrameBounds (size_t step) const;
    juce::AffineTransform happyAnimationFrameTransform (size_t step) const;
    juce::Rectangle<float> happyAnimationFrameBounds (size_t step) const;
    juce::AffineTransform bassDrumAnimationFrameTransform (size_t step) const;
    juce::Rectangle<float> bassDrumAnimationFrameBounds (size_t step) const;
    juce::AffineTransform bassDrumNervousAnimationFrameTransform (size_t step) const;
    juce::Rectangle<float> bassDrumNervousAnimationFrameBounds (size_t step) const;
    juce::AffineTransform bassDrumIdleAnimationFrameTransform (size_t step) const;
    juce::Rectangle<float> bassDrumIdleAnimationFrameBounds (size_t step) const;
    juce::AffineTransform bassGuitarAnimationFrameTransform (size_t step) const;
    juce::Rectangle<float> bassGuitarAnimationFrameBounds (size_t step) const;
    juce::AffineTransform bassGuitarNervousAnimationFrameTransform (size_t step) const;
    juce::Rectangle<float> bassGuitarNervousAnimationFrameBounds (size_t step) const;
    juce::AffineTransform guitarSoloAnimationStepTransform (size_t step) const;
    juce::Rectangle<float> guitarSoloAnimationStepBounds (size_t step) const;
    juce::AffineTransform bassGuitarIdleAnimationFrameTransform (size_t step) const;
    juce::Rectangle<float> bassGuitarIdleAnimationFrameBounds (size_t step) const;
    juce::AffineTransform cymbalAnimationFrameTransform (size_t step) const;
    juce::Rectangle<float> cymbalAnimationFrameBounds (size_t step) const;
    juce::AffineTransform cymbalNervousAnimationFrameTransform (size_t step) const;
    juce::Rectangle<float> cymbalNervousAnimationFrameBounds (size_t step) const;
    juce::AffineTransform cymbalIdleAnimationFrameTransform (size_t step) const;
    juce::Rectangle<float> cymbalIdleAnimationFrameBounds (size_t step) const;

    const FramePlacement& exceptionAnimationPlacement (size_t character) const;
    juce::Image exceptionAnimationStepImage (size_t character, size_t step) const;
    juce::AffineTransform exceptionAnimationStepTransform (size_t character, size_t step) const;
    juce::Rectangle<float> exceptionAnimationStepBounds (size_t character, size_t step) const;

    /** Main body fire of the tambourine (2) or, for any other index, of the bass drum. */
    juce::AffineTransform bodyFireTransform (size_t character) const;
    juce::Rectangle<float> bodyFireBounds (size_t character) const;
    /** The small fire on the bass guitar's headstock. */
    juce::AffineTransform headstockFireTransform() const;
    juce::Rectangle<float> headstockFireBounds() const;
    /** The cymbal's fires: 0 the left one, any other value the right one. */
    juce::AffineTransform cymbalFireTransform (size_t side) const;
    juce::Rectangle<float> cymbalFireBounds (size_t side) const;
    /** A character's fires whether or not it burns: the bass drum and the tambourine burn in
        the body, the bass guitar at the headstock (second entry empty), the cymbal on both sides. */
    std::array<juce::Rectangle<float>, 2> fireBounds (size_t character) const;

    juce::AffineTransform beamTransform() const;
    juce::Rectangle<float> registeredBeamBounds() const;

    juce::Rectangle<float> characterBounds (size_t character) const;
    juce::Rectangle<float> characterVisualBounds (size_t character) const;
    juce::Rectangle<float> sceneDesignBounds() const;

    /** Design units to component pixels for the component's current size. */
    juce::AffineTransform designToComponent() const;
    /** A design area as whole component pixels, grown by 3 pixels and clipped to the component. */
    juce::Rectangle<int> pixelBounds (juce::Rectangle<float> designArea) const;
    /** Repaints a changed design area unless the smoke cover hides it. */
    void requestUnderlyingRepaint (juce::Rectangle<float> designArea);

    const CharacterSourceDefinition& characterSource (size_t character) const;
    juce::Image characterImage (size_t character) const;
    juce::Point<float> characterSupport (size_t character) const;
    juce::Point<float> characterAnchorWorld (size_t character) const;
    juce::AffineTransform characterTransform (size_t character) const;
    juce::AffineTransform neutralCharacterTransform (size_t character) const;
    juce::AffineTransform staticCharacterTransform (size_t character) const;

    //==============================================================================
    // Members, in the order they are built.

    juce::Image platformImage;
    juce::Image foregroundImage, korvaneAtlas, bassDrumPanicAtlas, mainBodyFireAtlas, tambourineHappyAtlas,
        bassDrumIdleAtlas, bassGuitarIdleAtlas, cymbalIdleAtlas, tambourineNervousAtlas, bassDrumNervousAtlas,
        bassGuitarNervousAtlas, cymbalNervousAtlas, tambourineBackflipAtlas, bassGuitarSlapSoloAtlas,
        bassDrumNailBlowAtlas, cymbalBowAtlas;

    std::array<juce::Image, 9> tambourineBackflipImages;
    FramePlacement tambourineBackflipPlacement;
    std::array<juce::Image, 7> bassDrumNailBlowImages;
    std::array<juce::Image, 7> cymbalBowImages;
    FramePlacement bassDrumNailBlowPlacement;
    FramePlacement cymbalBowPlacement;

    std::array<IdleState, 4> idleStates {};
    juce::Random random;
    double nextExceptionMilliseconds = -1.0;
    int pendingException = -1;
    int lastException = -1;
    uint32_t exceptionCycleMask = 0;

    std::array<juce::Image, 12> bassGuitarSlapSoloImages;
    FramePlacement bassGuitarSlapSoloPlacement;

    std::array<juce::Image, 4> bassGuitarNervousImages;
    FramePlacement bassGuitarNervousPlacement;
    size_t bassGuitarNervousStep = 0;
    IgnitionState bassGuitarState = IgnitionState::calm;

    std::array<juce::Image, 6> cymbalNervousImages;
    FramePlacement cymbalNervousPlacement;
    size_t cymbalNervousStep = 0;
    IgnitionState cymbalState = IgnitionState::calm;

    std::array<juce::Image, 9> bassDrumNervousImages;
    FramePlacement bassDrumNervousPlacement;
    size_t bassDrumNervousStep = 0;
    IgnitionState bassDrumState = IgnitionState::calm;

    std::array<juce::Image, 8> tambourineNervousImages;
    FramePlacement tambourineNervousPlacement;
    size_t tambourineNervousStep = 0;
    IgnitionState tambourineState = IgnitionState::calm;

    std::array<juce::Image, 7> cymbalIdleImages;
    FramePlacement cymbalIdlePlacement;
    size_t cymbalIdleStep = 0;

    std::array<juce::Image, 5> bassGuitarIdleImages;
    FramePlacement bassGuitarIdlePlacement;
    size_t bassGuitarIdleStep = 0;

    std::array<juce::Image, 6> bassDrumIdleImages;
    FramePlacement bassDrumIdlePlacement;
    size_t bassDrumIdleStep = 0;

    std::array<juce::Image, 5> tambourineHappyImages;
    FramePlacement tambourineHappyPlacement;
    size_t tambourineHappyStep = 3;

    juce::Image bassGuitarPanicAtlas, smallAttachmentFireAtlas, cymbalPanicAtlas, bottomWideFireAtlas,
        bottomSimmerFireAtlas, bottomMediumFireAtlas;

    std::array<juce::Image, 8> bottomWideFireImages;
    std::array<juce::Image, 8> bottomSimmerFireImages;
    std::array<juce::Image, 8> bottomMediumFireImages;

    std::array<juce::Image, 12> cymbalPanicImages;
    FramePlacement cymbalPanicPlacement;
    size_t cymbalPanicStep = 0;

    std::array<juce::Image, 8> bassGuitarPanicImages;
    std::array<juce::Image, 5> smallAttachmentFireImages;
    FramePlacement bassGuitarPanicPlacement;
    size_t bassGuitarPanicStep = 0;
    size_t smallAttachmentFireStep = 0;

    std::array<juce::Image, 8> mainBodyFireImages;
    size_t fireStep = 0;

    std::array<juce::Image, 11> korvaneImages;
    FramePlacement korvanePlacement;
    FramePlacement bassDrumPanicPlacement;
    std::array<juce::Image, 10> bassDrumPanicImages;
    size_t bassDrumPanicStep = 0;
    size_t korvaneStep = 0;

    /** Scene time is the millisecond counter minus this. */
    double startMilliseconds = 0.0;

    juce::Rectangle<int> platformBounds;
    juce::AffineTransform platformTransform;
    /** The platform silhouette, platform-image pixels. */
    juce::Path platformOutline;
    /** The platform's top surface in design units, sorted by x. */
    std::vector<juce::Point<float>> surfacePoints;
    std::array<CharacterLayer, 4> characterLayers;

    std::array<bool, 4> ignited {};
    double tilt = 0.0;
    float displayedSaturation = 2.0f;

    /** Design bounds of everything animated: as of the last paint, and as last computed. */
    juce::Rectangle<float> paintedSceneBounds, recordedSceneBounds;
    /** Union of the pixel areas requested since the animation last changed. */
    juce::Rectangle<int> pendingRepaint;

public:
    /** The smoke cover and puffs; the editor's overlay draws the cover through it. */
    SmokeEffects smokeEffects;

private:
    /** The tilt-dependent geometry must be recomputed before the next activation or paint. */
    bool geometryDirty = false;
    bool everyStatesPicturesRequested = false;
    std::array<bool, 3> flameTipsFound {};

    /** The characters, the platform and the bottom fire as drawn at this size (shared with
        every stage of the same size); none while hidden. */
    std::shared_ptr<imaging::TransformedImageCache> drawnFrames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlatformCharacterScene)
};

} // namespace panicplatformview
