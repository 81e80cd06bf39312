// Which characters are calm, nervous or burning for a saturation and a tilt, and what a change
// of state cancels.

#include "harness/StageImages.h"
#include "tests/support/SceneTestAccess.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pv = panicplatformview;
using Access = pv::SceneTestAccess;
using State = Access::State;

namespace
{
    // Short aliases keep each expected row of four states readable. The row runs in character
    // order 0 to 3: bass drum, bass guitar, tambourine, cymbal.
    constexpr auto C = State::calm;
    constexpr auto N = State::nervous;
    constexpr auto B = State::burning;
} // namespace

TEST (CharacterStates, ThresholdsFollowSaturationAndTilt)
{
    // At tilt 0 all four characters share the thresholds 4.5 (nervous) and 7.0 (burning). A tilt
    // pulls them apart: at 4.5, character 3 turns nervous at saturation 1.5, while character 0 is
    // still calm at 4.0 and only nervous by 6.0.
    struct Case { double tilt, saturation; std::array<State, 4> states; };
    const Case cases[] {
        { 0.0, 4.49, { C, C, C, C } },
        { 0.0, 4.5, { N, N, N, N } },
        { 0.0, 6.99, { N, N, N, N } },
        { 0.0, 7.0, { B, B, B, B } },
        { 4.5, 1.49, { C, C, C, C } },
        { 4.5, 1.5, { C, C, C, N } },
        { 4.5, 3.5, { C, C, N, N } },
        { 4.5, 4.0, { C, C, N, B } },
        { 4.5, 6.0, { N, N, B, B } },
        { 4.5, 8.5, { B, B, B, B } },
        { -4.5, 1.5, { N, C, C, C } },
        { -4.5, 4.0, { B, N, C, C } },
        { -4.5, 6.0, { B, B, N, N } },
        { 2.25, 6.5, { N, N, B, B } },  // a = 0.5: tambourine burns at 6.5, bass drum nervous from 5.25
        { 9.0, 4.0, { C, C, N, B } },   // beyond 4.5 leans as 4.5
        { -9.0, 4.0, { B, N, C, C } },
        { std::nan (""), 4.5, { N, N, N, N } }, // a tilt that is not a number leans nowhere
        { std::nan (""), 4.49, { C, C, C, C } },
        { HUGE_VAL, 7.0, { B, B, B, B } },
        { -4.5, 0.0, { C, C, C, C } },
        { 4.5, 0.0, { C, C, C, C } },
    };

    // One scene serves every row, so each row also checks that the states come from the new inputs
    // alone, whatever the previous row left.
    auto scene = stagetest::makeScene (0.0, 0.0, 100.0);
    for (const auto& c : cases)
    {
        Access::setStateInputs (*scene, c.tilt, (float) c.saturation);
        EXPECT_EQ (Access::states (*scene), c.states) << "tilt " << c.tilt << ", saturation " << c.saturation;

        // The ignited flags must agree with the states exactly: set for each burning character and
        // clear for each calm or nervous one.
        const auto states = Access::states (*scene);
        const auto ignited = Access::ignited (*scene);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ (ignited[i], states[i] == B);
    }
}

TEST (CharacterStates, LeavingCalmCancelsTheSpecialAndEmptiesTheScheduleWhenNoOneIsCalm)
{
    // Tilt -4.5 with saturation 0 leaves all four characters calm, so specials can be started and
    // one scheduled before any state changes.
    auto scene = stagetest::makeScene (-4.5, 0.0, 100.0);
    // Character 0 plays special step 5 from 1200 ms and character 3 plays step 2 from 900 ms. The
    // schedule then names character 0 as pending, with mask bits 0 and 3 set and the next special
    // due at 6200 ms.
    Access::startException (*scene, 0, 5, 1200.0);
    Access::startException (*scene, 3, 2, 900.0);
    Access::scheduleException (*scene, 0, 0b1001, 6200.0);

    // Only the bass drum leaves the calm (it turns nervous at 1.5 with this tilt).
    Access::setStateInputs (*scene, -4.5, 1.5f);
    // Only the character that left calm loses its special, reset to step 0 and start 0. Its
    // pending entry is dropped, but the mask and the next time stay because a calm character
    // remains.
    EXPECT_FALSE (Access::idleState (*scene, 0).exceptionPlaying);
    EXPECT_EQ (Access::idleState (*scene, 0).exceptionStep, 0u);
    EXPECT_EQ (Access::idleState (*scene, 0).exceptionStartMilliseconds, 0.0);
    EXPECT_TRUE (Access::idleState (*scene, 3).exceptionPlaying);
    EXPECT_EQ (Access::pendingException (*scene), -1);
    EXPECT_EQ (Access::exceptionCycleMask (*scene), 0b1001u);
    EXPECT_EQ (Access::nextExceptionMilliseconds (*scene), 6200.0);

    // Character 3 is now pending and every character burns, so no one is calm. Every special stops
    // and the schedule is emptied to mask 0 and next time -1.
    Access::scheduleException (*scene, 3, 0b1001, 6200.0);
    Access::setStateInputs (*scene, -4.5, 10.0f);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FALSE (Access::idleState (*scene, i).exceptionPlaying);
    EXPECT_EQ (Access::pendingException (*scene), -1);
    EXPECT_EQ (Access::exceptionCycleMask (*scene), 0u);
    EXPECT_EQ (Access::nextExceptionMilliseconds (*scene), -1.0);
}

TEST (CharacterStates, IdleClocksCountFromTheirStartAndOffset)
{
    auto scene = stagetest::makeScene (0.0, 0.0, 100.0);
    auto& s = *scene;
    // The tambourine's loop starts at its step 3; a time at or before the clock's start, or not a number, is step 0 of the clock.
    struct Case { size_t character; double milliseconds; size_t step; };
    // The bass drum's 6-step loop is back at step 0 just past six 83.34 ms lengths, while the
    // cymbal's 7-step loop stands at step 6. The tambourine begins at 3, so two steps on (3 + 2)
    // mod 5 gives 0.
    for (auto c : { Case { 0, 0.0, 0 }, Case { 0, 83.4, 1 }, Case { 0, 6.0 * 83.34, 0 }, Case { 2, 0.0, 3 },
                    Case { 2, 2.0 * 83.34, 0 }, Case { 3, 6.0 * 83.34, 6 }, Case { 3, -50.0, 0 },
                    Case { 3, std::nan (""), 0 }, Case { 7, 83.4, 1 } })
        EXPECT_EQ (Access::idleStepAt (s, c.character, c.milliseconds), c.step) << c.character << " at " << c.milliseconds;

    // Suspending empties the schedule and stops every special just as a change of state does. It
    // still leaves the tambourine's idle offset of 3 in place.
    Access::startException (s, 1, 4);
    Access::startException (s, 2, 3);
    Access::scheduleException (s, 2, 0b0110, 5000.0);
    Access::suspendExceptionSchedule (s);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FALSE (Access::idleState (s, i).exceptionPlaying);
    EXPECT_EQ (Access::pendingException (s), -1);
    EXPECT_EQ (Access::exceptionCycleMask (s), 0u);
    EXPECT_EQ (Access::nextExceptionMilliseconds (s), -1.0);
    EXPECT_EQ (Access::idleState (s, 2).idleStepOffset, 3u);
}
