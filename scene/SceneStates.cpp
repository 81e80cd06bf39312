/*
 * Sets each of the four characters' ignition state from the displayed saturation and the tilt, and
 * keeps the idle-special schedule in step with it. A character that is not calm loses any special
 * it was playing or waiting for. When no character is calm, the schedule is reset so that
 * updateExceptionsForElapsedMilliseconds starts a fresh 5-second wait and a fresh cycle once one
 * calms down. The remaining helpers map a character index to its state, clips and idle steps, and
 * an index past the last character falls to the cymbal's entry.
 */
#include "scene/PlatformCharacterScene.h"

#include <algorithm>
#include <cmath>

namespace panicplatformview
{

namespace
{
    // How far the burn threshold 7 moves per unit of the tilt's lean a (-1..1), for a >= 0
    // and for a < 0: a negative tilt burns the low instruments first, a positive one the high.
    constexpr std::array<double, 4> thresholdSlopeForRisingTilt { 1.5, 0.5, -1.0, -3.0 };
    constexpr std::array<double, 4> thresholdSlopeForFallingTilt { 3.0, 1.0, -0.5, -1.5 };
    // A character turns nervous once the saturation is within this distance below its burn
    // threshold.
    constexpr double nervousMargin = 2.5;
} // namespace

void PlatformCharacterScene::updateIgnitionStates()
{
    // A tilt that is not a number leans nowhere, as it turns the platform by nothing.
    const double a = std::isfinite (tilt) ? juce::jlimit (-1.0, 1.0, tilt / 4.5) : 0.0;
    const double s = (double) displayedSaturation;

    std::array<IgnitionState*, 4> states { &bassDrumState, &bassGuitarState, &tambourineState, &cymbalState };
    for (size_t i = 0; i < states.size(); ++i)
    {
        const double k = a >= 0.0 ? thresholdSlopeForRisingTilt[i] : thresholdSlopeForFallingTilt[i];
        // Example: a tilt of 2.25 gives a = 0.5, so the bass drum burns at 7 + 1.5 × 0.5 = 7.75
        // and is nervous from 5.25. At a = -1 the bass drum burns at 4 and the cymbal at 8.5.
        const double burnAt = 7.0 + k * a;
        // Reaching the threshold exactly already counts as burning.
        ignited[i] = s >= burnAt;

        if (ignited[i])
            *states[i] = IgnitionState::burning;
        else if (s >= std::max (0.0, burnAt - nervousMargin))
            *states[i] = IgnitionState::nervous;
        else
            *states[i] = IgnitionState::calm;
    }

    // This runs as a second pass, after every state has been set, so the check for any calm
    // character sees all four new states.
    bool anyCalm = false;
    for (size_t i = 0; i < states.size(); ++i)
    {
        if (*states[i] != IgnitionState::calm)
            cancelException (i);
        else
            anyCalm = true;
    }

    // Every character was cancelled in the loop above. Only the shared schedule is cleared here,
    // which is what suspendExceptionSchedule would do.
    if (! anyCalm)
    {
        pendingException = -1;
        exceptionCycleMask = 0;
        nextExceptionMilliseconds = -1.0;
    }
}

PlatformCharacterScene::IgnitionState PlatformCharacterScene::characterState (size_t character) const
{
    switch (character)
    {
        case 0: return bassDrumState;
        case 1: return bassGuitarState;
        case 2: return tambourineState;
        default: return cymbalState;
    }
}

const AnimationClip& PlatformCharacterScene::idleClip (size_t character)
{
    return character < idleClips.size() ? *idleClips[character] : cymbalIdleClip;
}

const AnimationClip& PlatformCharacterScene::exceptionClip (size_t character)
{
    return character < exceptionClips.size() ? *exceptionClips[character] : cymbalBowClip;
}

bool PlatformCharacterScene::exceptionEligible (size_t character) const
{
    return characterState (character) == IgnitionState::calm;
}

size_t PlatformCharacterScene::displayedIdleStep (size_t character) const
{
    switch (character)
    {
        case 0: return bassDrumIdleStep;
        case 1: return bassGuitarIdleStep;
        // For the tambourine, the displayed idle step is its happy step.
        case 2: return tambourineHappyStep;
        default: return cymbalIdleStep;
    }
}

size_t PlatformCharacterScene::idleStepForElapsedMilliseconds (size_t character, double elapsedMilliseconds) const
{
    const auto& clip = idleClip (character);
    const auto& idle = idleStates[std::min<size_t> (character, 3)];
    // n is at least 1, so an empty clip cannot make the modulo divide by zero.
    const size_t n = std::max<size_t> (clip.stepCount, 1);

    const double d = elapsedMilliseconds - idle.idleStartMilliseconds;
    size_t raw = 0;
    // Example: at 12 steps a second with n = 8, d = 1000 gives floor(12) = 12, and 12 mod 8 = 4;
    // that is then shifted by idleStepOffset. A d that is not finite, or is not positive, shows
    // the offset step alone.
    if (std::isfinite (d) && d > 0.0)
        raw = (size_t) std::fmod (std::floor (d * clip.stepsPerSecond / 1000.0), (double) n);
    return (raw + idle.idleStepOffset) % n;
}

void PlatformCharacterScene::cancelException (size_t character)
{
    const auto index = std::min<size_t> (character, 3);
    auto& idle = idleStates[index];
    idle.exceptionPlaying = false;
    idle.exceptionStep = 0;
    idle.exceptionStartMilliseconds = 0.0;
    // Clearing the pending pick makes the scheduler draw a new character at its next due time.
    if (pendingException == (int) index)
        pendingException = -1;
}

void PlatformCharacterScene::suspendExceptionSchedule()
{
    for (size_t i = 0; i < idleStates.size(); ++i)
        cancelException (i);

    pendingException = -1;
    exceptionCycleMask = 0;
    nextExceptionMilliseconds = -1.0;
}

} // namespace panicplatformview
