// Which characters are calm, nervous or burning for a saturation and a tilt, and what a change
// of state cancels.

#include "tests/support/SceneTestAccess.h"
#include "tests/support/StageImages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pv = panicplatformview;
using Access = pv::SceneTestAccess;
using State = Access::State;

namespace
{
    constexpr auto C = State::calm;
    constexpr auto N = State::nervous;
    constexpr auto B = State::burning;
} // namespace

TEST (CharacterStates, ThresholdsFollowSaturationAndTilt)
{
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

    auto scene = stagetest::makeScene (0.0, 0.0, 100.0);
    for (const auto& c : cases)
    {
        Access::setStateInputs (*scene, c.tilt, (float) c.saturation);
        EXPECT_EQ (Access::states (*scene), c.states) << "tilt " << c.tilt << ", saturation " << c.saturation;

        const auto states = Access::states (*scene);
        const auto ignited = Access::ignited (*scene);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ (ignited[i], states[i] == B);
    }
}

TEST (CharacterStates, LeavingCalmCancelsTheSpecialAndEmptiesTheScheduleWhenNoOneIsCalm)
{
    auto scene = stagetest::makeScene (-4.5, 0.0, 100.0);
    Access::startException (*scene, 0, 5, 1200.0);
    Access::startException (*scene, 3, 2, 900.0);
    Access::scheduleException (*scene, 0, 0b1001, 6200.0);

    // Only the bass drum leaves the calm (it turns nervous at 1.5 with this tilt).
    Access::setStateInputs (*scene, -4.5, 1.5f);
    EXPECT_FALSE (Access::idleState (*scene, 0).exceptionPlaying);
    EXPECT_EQ (Access::idleState (*scene, 0).exceptionStep, 0u);
    EXPECT_EQ (Access::idleState (*scene, 0).exceptionStartMilliseconds, 0.0);
    EXPECT_TRUE (Access::idleState (*scene, 3).exceptionPlaying);
    EXPECT_EQ (Access::pendingException (*scene), -1);
    EXPECT_EQ (Access::exceptionCycleMask (*scene), 0b1001u);
    EXPECT_EQ (Access::nextExceptionMilliseconds (*scene), 6200.0);

    Access::scheduleException (*scene, 3, 0b1001, 6200.0);
    Access::setStateInputs (*scene, -4.5, 10.0f);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FALSE (Access::idleState (*scene, i).exceptionPlaying);
    EXPECT_EQ (Access::pendingException (*scene), -1);
    EXPECT_EQ (Access::exceptionCycleMask (*scene), 0u);
    EXPECT_EQ (Access::nextExceptionMilliseconds (*scene), -1.0);
}
