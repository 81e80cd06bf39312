// The idle specials' schedule: every 5 seconds one calm character, drawn at random without
// repeating a character within a cycle, interrupts its idle loop with its one-shot special,
// starting just as its idle loop wraps back to its first drawing.
#include "scene/PlatformCharacterScene.h"

#include "imaging/DeferredImage.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace panicplatformview
{

namespace
{
    constexpr double millisecondsBetweenSpecials = 5000.0;

    /** Each special's length at 12 steps a second, and its last step, in character order. */
    constexpr std::array<double, 4> specialLengthMilliseconds { 1166.6666666666667, 1916.6666666666667, 750.0,
                                                                1083.3333333333333 };
    constexpr std::array<size_t, 4> specialLastStep { 13, 22, 8, 12 };

    /** What the idle loop shows at a step: the cymbal's loop repeats its drawings, so its
        steps are compared as drawings. */
    size_t idleDrawing (size_t character, size_t step) noexcept
    {
        if (character < 3)
            return step;
        return cymbalIdleDrawingForStep[std::min (step, cymbalIdleDrawingForStep.size() - 1)];
    }
} // namespace

void PlatformCharacterScene::updateExceptionsForElapsedMilliseconds (double elapsedMilliseconds)
{
    const auto t = elapsedMilliseconds;

    if (! isShowing())
    {
        suspendExceptionSchedule();
        return;
    }

    uint32_t calmMask = 0;
    for (size_t i = 0; i < idleStates.size(); ++i)
    {
        if (! exceptionEligible (i))
        {
            cancelException (i);
            continue;
        }

        calmMask |= 1u << i;

        auto& idle = idleStates[i];
        if (! idle.exceptionPlaying)
            continue;

        const auto played = std::max (0.0, t - idle.exceptionStartMilliseconds);
        if (played >= specialLengthMilliseconds[i])
        {
            // Run out: the idle loop starts again from its first drawing, now.
            idle.exceptionPlaying = false;
            idle.exceptionStep = 0;
            idle.idleStepOffset = 0;
            idle.idleStartMilliseconds = t;
        }
        else
        {
            idle.exceptionStep = std::min ((size_t) std::floor (played * 12.0 / 1000.0), specialLastStep[i]);
        }
    }

    if (calmMask == 0)
    {
        suspendExceptionSchedule();
        return;
    }

    if (nextExceptionMilliseconds < 0.0)
    {
        pendingException = -1;
        exceptionCycleMask = 0;
        nextExceptionMilliseconds = t + millisecondsBetweenSpecials;
        return;
    }

    if (t < nextExceptionMilliseconds)
        return;

    if (pendingException < 0)
    {
        auto candidates = calmMask & ~exceptionCycleMask;
        if (candidates == 0)
        {
            exceptionCycleMask = 0;
            candidates = calmMask;
        }

        const auto moreThanOneCalm = (calmMask & (calmMask - 1)) != 0;
        if (exceptionCycleMask == 0 && moreThanOneCalm && lastException >= 0)
            candidates &= ~(1u << (uint32_t) lastException);

        std::array<int, 4> listed {};
        int count = 0;
        for (int i = 0; i < (int) listed.size(); ++i)
            if ((candidates & (1u << (uint32_t) i)) != 0)
                listed[(size_t) count++] = i;

        if (count == 0)
            return;

        pendingException = listed[(size_t) random.nextInt (count)];
        // It starts when its idle loop comes round: time enough to decode its pictures.
        imaging::makePixelsInBackground ({ specialAtlas ((size_t) pendingException) });
    }

    const auto pending = (size_t) pendingException;
    auto& idle = idleStates[pending];
    if (idle.exceptionPlaying)
        return;

    // Start only as the idle loop returns to its first drawing.
    const auto drawingNow = idleDrawing (pending, idleStepForElapsedMilliseconds (pending, t));
    const auto drawingShown = idleDrawing (pending, displayedIdleStep (pending));
    if (drawingNow != 0 || drawingShown == 0)
        return;

    idle.exceptionPlaying = true;
    idle.exceptionStep = 0;
    idle.exceptionStartMilliseconds = t;
    exceptionCycleMask |= 1u << (uint32_t) pending;
    lastException = pendingException;
    pendingException = -1;
    nextExceptionMilliseconds = t + millisecondsBetweenSpecials;
}

void PlatformCharacterScene::scheduleNextSpecial (double t)
{
    nextExceptionMilliseconds = t;
}

const PlatformCharacterScene::IdleState& PlatformCharacterScene::idleState (size_t character) const
{
    return idleStates[std::min<size_t> (character, idleStates.size() - 1)];
}

size_t PlatformCharacterScene::specialStepCount (size_t character)
{
    return exceptionClip (character).stepCount;
}

void PlatformCharacterScene::showSpecialStep (size_t character, size_t step)
{
    auto& idle = idleStates[std::min<size_t> (character, idleStates.size() - 1)];
    idle.exceptionPlaying = true;
    idle.exceptionStep = step;
}

} // namespace panicplatformview
