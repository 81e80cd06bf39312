// The stage's clock: a timer that runs only while the scene shows, renews every loop's
// displayed step on one grid of 12 steps a second, lets the idle specials and the smoke
// advance, and repaints only what changed.
#include "scene/BottomFire.h"
#include "scene/DesignAreas.h"
#include "scene/PlatformCharacterScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace panicplatformview
{

namespace
{
    constexpr double stepsPerSecond = 12.0;
    constexpr double millisecondsPerStep = 1000.0 / stepsPerSecond;

    /** A scene time that is not finite or not above 0 counts as 0. */
    double sanitisedTime (double milliseconds) noexcept
    {
        return std::isfinite (milliseconds) && milliseconds > 0.0 ? milliseconds : 0.0;
    }

    /** Whole steps of the 12-a-second grid since time 0, for a sanitised time. */
    size_t stepsAt (double milliseconds) noexcept
    {
        const auto steps = std::floor (milliseconds * stepsPerSecond / 1000.0);
        return steps < (double) std::numeric_limits<size_t>::max() ? (size_t) steps : std::numeric_limits<size_t>::max();
    }

    /** Milliseconds from a clock reading to that clock's next step boundary, at least 1. */
    int millisecondsToNextStep (double clockMilliseconds) noexcept
    {
        const auto s = sanitisedTime (clockMilliseconds);
        const auto remaining = std::ceil ((std::floor (s * stepsPerSecond / 1000.0) + 1.0) * millisecondsPerStep - s);
        // Rounding can only nudge the difference, never push it past one step.
        return (int) juce::jlimit (1.0, std::ceil (millisecondsPerStep), remaining);
    }

    /** Puts both puff slots back at rest and stops the puff schedule. */
    void restSmokePuffs (SmokeEffects& smoke)
    {
        smoke.puffs.fill (SmokeEffects::SmokePuff {});
        smoke.puffScheduleStarted = false;
        smoke.nextPuffMilliseconds = -1.0;
    }

    /** When the smoke next changes on its own: a puff attempt, a cover frame while the cover
        shows, a live puff's next frame or its end. */
    double nextSmokeEventMilliseconds (const SmokeEffects& smoke, double t) noexcept
    {
        auto next = smoke.nextPuffMilliseconds;

        if (smoke.coverAmount > 0.0f)
            next = std::min (next, (std::floor (t / millisecondsPerStep) + 1.0) * millisecondsPerStep);

        for (const auto& puff : smoke.puffs)
        {
            if (! puff.active)
                continue;

            next = std::min (next, puff.birthMilliseconds + puff.lifeMilliseconds);
            next = std::min (next, ((double) puff.frame + 1.0) * millisecondsPerStep + puff.birthMilliseconds);
        }

        return next;
    }

    // Displayed steps, in the order the update keeps them.
    enum DisplayedStep : size_t
    {
        bassDrumPanic,
        bassGuitarPanic,
        korvane,
        cymbalPanic,
        bassDrumNervous,
        bassGuitarNervous,
        tambourineNervous,
        cymbalNervous,
        fire,
        smallAttachmentFire,
        bassDrumIdle,
        bassGuitarIdle,
        tambourineIdle,
        cymbalIdle,
        displayedStepCount
    };

    /** Lengths of the loops that follow the global step, in the order above. */
    constexpr std::array<size_t, 10> globalLoopLengths { 10, 8, 11, 12, 9, 4, 8, 6, 8, 5 };

    constexpr size_t burningStepOf (size_t character) noexcept { return bassDrumPanic + character; }
    constexpr size_t nervousStepOf (size_t character) noexcept { return bassDrumNervous + character; }
    constexpr size_t idleStepOf (size_t character) noexcept { return bassDrumIdle + character; }
} // namespace

//==============================================================================
void PlatformCharacterScene::timerCallback()
{
    if (! isShowing())
    {
        // A callback that was already on its way when the scene went away.
        stopTimer();
        restSmokePuffs (smokeEffects);
        return;
    }

    const auto t = sceneTime();
    updateAnimationForElapsedMilliseconds (t);
    startTimer (nextAnimationIntervalMilliseconds (t));
}

void PlatformCharacterScene::componentMovedOrResized (bool, bool) {}

void PlatformCharacterScene::componentPeerChanged()
{
    updateAnimationActivity();
}

void PlatformCharacterScene::componentVisibilityChanged()
{
    updateAnimationActivity();
}

//==============================================================================
double PlatformCharacterScene::sceneTime() const
{
    return juce::Time::getMillisecondCounterHiRes() - startMilliseconds;
}

void PlatformCharacterScene::setSceneTime (double t)
{
    startMilliseconds = juce::Time::getMillisecondCounterHiRes() - t;
}

void PlatformCharacterScene::seedRandoms (juce::int64 seed)
{
    random.setSeed (seed);
    smokeEffects.random.setSeed (seed * 7919 + 1);
}

//==============================================================================
void PlatformCharacterScene::updateAnimationActivity()
{
    const auto before = unionOfAreas (recordedSceneBounds, paintedSceneBounds);

    if (isShowing())
    {
        if (geometryDirty)
            updateGeometry();

        const auto t = sceneTime();
        updateAnimationForElapsedMilliseconds (t);

        pendingRepaint = pendingRepaint.getUnion (pixelBounds (unionOfAreas (before, recordedSceneBounds)));
        if (! pendingRepaint.isEmpty())
            repaint (pendingRepaint);

        startTimer (nextAnimationIntervalMilliseconds (t));
        return;
    }

    stopTimer();
    suspendExceptionSchedule();
    restSmokePuffs (smokeEffects);
    // A hidden stage keeps no copies of its frames; they are made again when it shows.
    drawnFrames.reset();
    recordedSceneBounds = sceneDesignBounds();
}

//==============================================================================
void PlatformCharacterScene::updateAnimationForElapsedMilliseconds (double elapsedMilliseconds)
{
    constexpr size_t characterCount = 4;

    std::array<juce::Rectangle<float>, characterCount> boundsBefore;
    std::array<IdleState, characterCount> exceptionsBefore;
    for (size_t i = 0; i < characterCount; ++i)
    {
        boundsBefore[i] = characterVisualBounds (i);
        exceptionsBefore[i] = idleStates[i];
    }

    const auto t = sanitisedTime (elapsedMilliseconds);

    updateExceptionsForElapsedMilliseconds (t);

    std::array<bool, characterCount> exceptionChanged {};
    bool anyExceptionChanged = false;
    for (size_t i = 0; i < characterCount; ++i)
    {
        exceptionChanged[i] = idleStates[i].exceptionPlaying != exceptionsBefore[i].exceptionPlaying
                              || idleStates[i].exceptionStep != exceptionsBefore[i].exceptionStep;
        anyExceptionChanged = anyExceptionChanged || exceptionChanged[i];
    }

    const std::array<size_t*, displayedStepCount> displayed {
        &bassDrumPanicStep,    &bassGuitarPanicStep,     &korvaneStep,       &cymbalPanicStep,
        &bassDrumNervousStep,  &bassGuitarNervousStep,   &tambourineNervousStep, &cymbalNervousStep,
        &fireStep,             &smallAttachmentFireStep, &bassDrumIdleStep,  &bassGuitarIdleStep,
        &tambourineHappyStep,  &cymbalIdleStep
    };

    std::array<size_t, displayedStepCount> next {};
    const auto globalStep = stepsAt (t);
    for (size_t k = 0; k < globalLoopLengths.size(); ++k)
        next[k] = globalStep % globalLoopLengths[k];
    for (size_t i = 0; i < characterCount; ++i)
        next[idleStepOf (i)] = idleStepForElapsedMilliseconds (i, t);

    std::array<bool, displayedStepCount> stepChanged {};
    bool anyStepChanged = false;
    for (size_t k = 0; k < displayedStepCount; ++k)
    {
        stepChanged[k] = next[k] != *displayed[k];
        anyStepChanged = anyStepChanged || stepChanged[k];
    }

    const auto coverFrameBefore = smokeEffects.coverFrame;
    const auto showing = isShowing();
    findFlameTipsOfLayersInUse();
    const auto smokeArea = smokeEffects.update (t, displayedSaturation, next[fire], showing);

    if (showing && smokeEffects.coverAmount > 0.0f && smokeEffects.coverFrame != coverFrameBefore && onSmokeCoverChanged)
        onSmokeCoverChanged();

    if (! anyExceptionChanged && smokeArea.isEmpty() && ! anyStepChanged)
        return;

    // Which characters look different, judged from what they showed before the new steps.
    std::array<bool, characterCount> redraw {};
    for (size_t i = 0; i < characterCount; ++i)
    {
        if (ignited[i])
            redraw[i] = i == 1 ? stepChanged[bassGuitarPanic] || stepChanged[smallAttachmentFire]
                               : stepChanged[burningStepOf (i)] || stepChanged[fire];
        else if (characterState (i) == IgnitionState::nervous)
            redraw[i] = stepChanged[nervousStepOf (i)];
        else
            redraw[i] = exceptionChanged[i] || (! idleStates[i].exceptionPlaying && stepChanged[idleStepOf (i)]);
    }

    const auto bottomFireArea = bottomFireVisibleSceneBounds ((double) displayedSaturation);

    for (size_t k = 0; k < displayedStepCount; ++k)
        *displayed[k] = next[k];

    recordedSceneBounds = sceneDesignBounds();
    pendingRepaint = {};

    for (size_t i = 0; i < characterCount; ++i)
        if (redraw[i])
            requestUnderlyingRepaint (unionOfAreas (boundsBefore[i], characterVisualBounds (i)));

    if (stepChanged[fire])
        requestUnderlyingRepaint (bottomFireArea);

    if (! smokeArea.isEmpty())
    {
        // The smoke draws over the cover's holes and knows its own damage: no visibility test.
        const auto smokePixels = pixelBounds (smokeArea);
        if (! smokePixels.isEmpty())
        {
            pendingRepaint = pendingRepaint.getUnion (smokePixels);
            if (showing)
                repaint (smokePixels);
        }
    }
}

//==============================================================================
int PlatformCharacterScene::nextAnimationIntervalMilliseconds (double elapsedMilliseconds) const
{
    auto interval = millisecondsToNextStep (elapsedMilliseconds);

    for (size_t i = 0; i < idleStates.size(); ++i)
    {
        if (characterState (i) != IgnitionState::calm)
            continue;

        const auto& idle = idleStates[i];
        const auto clockStart = idle.exceptionPlaying ? idle.exceptionStartMilliseconds : idle.idleStartMilliseconds;
        interval = std::min (interval, millisecondsToNextStep (elapsedMilliseconds - clockStart));
    }

    if (smokeEffects.puffScheduleStarted && std::isfinite (elapsedMilliseconds))
    {
        const auto untilSmoke = std::ceil (nextSmokeEventMilliseconds (smokeEffects, elapsedMilliseconds) - elapsedMilliseconds);
        return std::min (interval, (int) juce::jlimit (1.0, 6000.0, untilSmoke));
    }

    return std::min (interval, 1000);
}

} // namespace panicplatformview
