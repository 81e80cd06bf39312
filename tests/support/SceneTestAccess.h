#pragma once

// Tests reach the stage's private members through this one friend of PlatformCharacterScene
// and SmokeEffects; accessors are added here as the tests need them.

#include "scene/PlatformCharacterScene.h"
#include "scene/SmokeEffects.h"

namespace panicplatformview
{

struct SceneTestAccess
{
    static juce::Rectangle<int> pendingRepaint (const PlatformCharacterScene& scene) { return scene.pendingRepaint; }
    static double tilt (const PlatformCharacterScene& scene) { return scene.tilt; }
    static float displayedSaturation (const PlatformCharacterScene& scene) { return scene.displayedSaturation; }
    static bool geometryDirty (const PlatformCharacterScene& scene) { return scene.geometryDirty; }

    //==============================================================================
    // The clock, the activity and the specials' schedule. Time enters the tests only here.

    using Scene = PlatformCharacterScene;

    /** Scene time now, as the scene's own clock reads it. */
    static double sceneTime (const Scene& scene) { return juce::Time::getMillisecondCounterHiRes() - scene.startMilliseconds; }
    /** Moves the scene's clock so that it reads `t` now: the scene can be shown at an injected time. */
    static void setSceneTime (Scene& scene, double t) { scene.startMilliseconds = juce::Time::getMillisecondCounterHiRes() - t; }
    static void update (Scene& scene, double t) { scene.updateAnimationForElapsedMilliseconds (t); }
    static int interval (const Scene& scene, double t) { return scene.nextAnimationIntervalMilliseconds (t); }
    static void timerCallback (Scene& scene) { scene.timerCallback(); }
    static bool timerRunning (const Scene& scene) { return scene.isTimerRunning(); }
    static int timerInterval (const Scene& scene) { return scene.getTimerInterval(); }

    /** Makes the specials' picks and the smoke's draws repeatable. */
    static void seedRandoms (Scene& scene, juce::int64 seed)
    {
        scene.random.setSeed (seed);
        scene.smokeEffects.random.setSeed (seed * 7919 + 1);
    }

    static Scene::IdleState& idleState (Scene& scene, size_t character) { return scene.idleStates[character]; }
    static double& nextExceptionMilliseconds (Scene& scene) { return scene.nextExceptionMilliseconds; }
    static int& pendingException (Scene& scene) { return scene.pendingException; }
    static int lastException (const Scene& scene) { return scene.lastException; }
    static uint32_t exceptionCycleMask (const Scene& scene) { return scene.exceptionCycleMask; }
    static Scene::IgnitionState characterState (const Scene& scene, size_t character) { return scene.characterState (character); }
    static size_t displayedIdleStep (const Scene& scene, size_t character) { return scene.displayedIdleStep (character); }

    /** Every loop's displayed step. */
    struct DisplayedSteps
    {
        size_t bassDrumPanic, bassGuitarPanic, korvane, cymbalPanic;
        size_t bassDrumNervous, bassGuitarNervous, tambourineNervous, cymbalNervous;
        size_t fire, smallAttachmentFire;
        size_t bassDrumIdle, bassGuitarIdle, tambourineIdle, cymbalIdle;
    };

    static DisplayedSteps displayedSteps (const Scene& scene)
    {
        return { scene.bassDrumPanicStep,   scene.bassGuitarPanicStep,   scene.korvaneStep,
                 scene.cymbalPanicStep,     scene.bassDrumNervousStep,   scene.bassGuitarNervousStep,
                 scene.tambourineNervousStep, scene.cymbalNervousStep,   scene.fireStep,
                 scene.smallAttachmentFireStep, scene.bassDrumIdleStep,  scene.bassGuitarIdleStep,
                 scene.tambourineHappyStep, scene.cymbalIdleStep };
    }

    static void setPendingRepaint (Scene& scene, juce::Rectangle<int> area) { scene.pendingRepaint = area; }
    static juce::Rectangle<float> recordedSceneBounds (const Scene& scene) { return scene.recordedSceneBounds; }
    static juce::Rectangle<float> paintedSceneBounds (const Scene& scene) { return scene.paintedSceneBounds; }
    static juce::Rectangle<float> sceneDesignBounds (const Scene& scene) { return scene.sceneDesignBounds(); }
    static juce::Rectangle<float> characterVisualBounds (const Scene& scene, size_t character)
    {
        return scene.characterVisualBounds (character);
    }
    static juce::Rectangle<int> pixelBounds (const Scene& scene, juce::Rectangle<float> area) { return scene.pixelBounds (area); }
};

} // namespace panicplatformview
