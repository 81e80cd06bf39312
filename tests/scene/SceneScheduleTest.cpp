// The idle specials' schedule over minutes of injected time and several seeds: when specials
// start, who plays them, and what cancels them.

#include "harness/StageClock.h"
#include "scene/FrameTables.h"
#include "tests/support/SceneTestAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
namespace pv = panicplatformview;
using Access = pv::SceneTestAccess;
using State = pv::PlatformCharacterScene::IgnitionState;

// Every schedule test repeats over these seeds, so a rule that holds for only one random sequence
// fails.
constexpr juce::int64 seeds[] { 1, 7, 42, 1234, 99991 };

/** What the idle loop shows at a step; the cymbal's loop repeats its drawings. */
size_t idleDrawing (size_t character, size_t step)
{
    // Character 3, the cymbal, maps its step through a table because its loop repeats drawings.
    // For the others the step is the drawing.
    return character == 3 ? pv::cymbalIdleDrawingForStep[step] : step;
}

// One special's start: who, when, and the idle drawing shown on the tick before and on the tick of
// the start.
struct SpecialStart
{
    size_t character;
    double t;
    size_t drawingShownBefore;
    size_t drawingNow;
};

/** Runs the clock and notes every special that starts, and the idle step each special that
    runs out leaves its character showing. */
std::vector<SpecialStart> runAndCollectStarts (pv::PlatformCharacterScene& scene, double from, double until,
                                               std::vector<size_t>* idleStepsAfterSpecials = nullptr)
{
    // Snapshots from the previous tick. A start is seen as a change from not playing to playing
    // between two ticks.
    std::vector<SpecialStart> starts;
    std::array<bool, 4> playing {};
    std::array<size_t, 4> shown {};
    const auto note = [&]
    {
        for (size_t i = 0; i < 4; ++i)
        {
            playing[i] = Access::idleState (scene, i).exceptionPlaying;
            shown[i] = Access::displayedIdleStep (scene, i);
        }
    };

    note();
    stagetest::runClock (scene, from, until,
                         [&] (double t)
                         {
                             for (size_t i = 0; i < 4; ++i)
                             {
                                 const auto nowPlaying = Access::idleState (scene, i).exceptionPlaying;
                                 // The drawing before the start comes from the snapshot, and the
                                 // drawing now from the scene, as it is after this tick.
                                 if (nowPlaying && ! playing[i])
                                     starts.push_back ({ i, t, idleDrawing (i, shown[i]),
                                                         idleDrawing (i, Access::displayedIdleStep (scene, i)) });
                                 // The step recorded at an end is the idle step shown on the tick
                                 // the special stops.
                                 if (! nowPlaying && playing[i] && idleStepsAfterSpecials != nullptr)
                                     idleStepsAfterSpecials->push_back (Access::displayedIdleStep (scene, i));
                             }
                             // Taken after every tick, so the next tick compares against this one.
                             note();
                         });
    return starts;
}

/** Runs the clock until some character plays its special; returns who and the time after. */
std::pair<size_t, double> runUntilASpecialPlays (pv::PlatformCharacterScene& scene, double from)
{
    // Advances by the scene's own update interval for up to 30 s of injected time. It returns the
    // time of the next tick, so callers go on from where it stopped.
    auto t = from;
    for (; t < from + 30000.0; t += Access::interval (scene, t))
    {
        Access::update (scene, t);
        for (size_t i = 0; i < 4; ++i)
            if (Access::idleState (scene, i).exceptionPlaying)
                return { i, t + Access::interval (scene, t) };
    }
    ADD_FAILURE() << "no special within 30 s";
    return { 0, t };
}

// The first start must come at least 5000 ms after the stage was shown, and each later one at
// least 5000 ms after the one before. Each must fall on a wrap of the idle loop: the drawing now
// is 0 and the drawing just before is not.
void expectStartsSpacedAndOnTheIdleWrap (const std::vector<SpecialStart>& starts, double shownAt)
{
    for (size_t k = 0; k < starts.size(); ++k)
    {
        SCOPED_TRACE (testing::Message() << "special " << k << " at " << starts[k].t);
        EXPECT_GE (starts[k].t - (k == 0 ? shownAt : starts[k - 1].t), 5000.0);
        EXPECT_EQ (starts[k].drawingNow, 0u);
        EXPECT_NE (starts[k].drawingShownBefore, 0u);
    }
}

// Three minutes at saturation 3 with all four characters calm.
TEST (SceneSchedule, FourCalmCharactersTakeTurnsInCyclesEveryFiveSecondsOrMore)
{
    for (const auto seed : seeds)
    {
        SCOPED_TRACE (testing::Message() << "seed " << seed);
        stagetest::ShowingStage stage (0.0, 3.0, 100.0, seed);
        std::vector<size_t> idleStepsAfterSpecials;
        const auto starts = runAndCollectStarts (*stage.scene, stage.shownBy, stage.shownAt + 180000.0, &idleStepsAfterSpecials);

        // A special every 5 s plus at most one idle loop's wait.
        EXPECT_GE (starts.size(), 28u);
        expectStartsSpacedAndOnTheIdleWrap (starts, stage.shownAt);

        // Each special that runs out hands back to its idle loop's first drawing.
        EXPECT_GE (idleStepsAfterSpecials.size() + 1, starts.size());
        for (const auto step : idleStepsAfterSpecials)
            EXPECT_EQ (step, 0u);

        // Each group of four consecutive starts holds every character once. The first start of a
        // group must differ from the last of the previous group, so no character plays twice in a
        // row across the join.
        for (size_t cycle = 0; cycle + 4 <= starts.size(); cycle += 4)
        {
            SCOPED_TRACE (testing::Message() << "cycle from special " << cycle);
            std::array<size_t, 4> who {};
            for (size_t k = 0; k < 4; ++k)
                who[k] = starts[cycle + k].character;
            std::sort (who.begin(), who.end());
            EXPECT_EQ (who, (std::array<size_t, 4> { 0, 1, 2, 3 }));
            if (cycle > 0)
            {
                EXPECT_NE (starts[cycle].character, starts[cycle - 1].character);
            }
        }
    }
}

TEST (SceneSchedule, ALoneCalmCharacterPlaysEverySpecial)
{
    struct Row
    {
        double tilt;
        size_t calmOne;
    };

    // At saturation 5.5, tilt -4.5 leaves only character 3 calm and tilt 4.5 only character 0, as
    // asserted below. Every special must go to that one character.
    for (const auto row : { Row { -4.5, 3 }, Row { 4.5, 0 } })
    {
        for (const auto seed : { seeds[0], seeds[2], seeds[4] })
        {
            SCOPED_TRACE (testing::Message() << "tilt " << row.tilt << ", seed " << seed);
            stagetest::ShowingStage stage (row.tilt, 5.5, 100.0, seed);
            for (size_t i = 0; i < 4; ++i)
                ASSERT_EQ (Access::characterState (*stage.scene, i) == State::calm, i == row.calmOne);

            const auto starts = runAndCollectStarts (*stage.scene, stage.shownBy, stage.shownAt + 60000.0);
            // One minute, with starts at least 5 s apart, must still give at least nine specials.
            EXPECT_GE (starts.size(), 9u);
            expectStartsSpacedAndOnTheIdleWrap (starts, stage.shownAt);
            for (const auto& start : starts)
                EXPECT_EQ (start.character, row.calmOne);
        }
    }
}

TEST (SceneSchedule, APendingPickThatTurnsNervousIsReplacedAtTheNextUpdate)
{
    for (const auto seed : seeds)
    {
        SCOPED_TRACE (testing::Message() << "seed " << seed);
        stagetest::ShowingStage stage (0.0, 1.0, 100.0, seed);
        auto& scene = *stage.scene;

        // The cymbal is picked and waits for its idle loop to wrap; then only it turns nervous.
        auto t = stagetest::runClock (scene, stage.shownBy, stage.shownBy + 1000.0);
        // A due time already past makes the next update act on the pending pick. Tilt 4.5 with
        // saturation 1.5 then leaves only character 3 nervous.
        Access::nextExceptionMilliseconds (scene) = t - 1.0;
        Access::pendingException (scene) = 3;
        scene.setTilt (4.5);
        scene.setDisplayedSaturation (1.5);
        ASSERT_EQ (Access::characterState (scene, 3), State::nervous);
        for (size_t i = 0; i < 3; ++i)
            ASSERT_EQ (Access::characterState (scene, i), State::calm);

        Access::update (scene, t);

        const auto pending = Access::pendingException (scene);
        const auto startedOther = Access::idleState (scene, 0).exceptionPlaying || Access::idleState (scene, 1).exceptionPlaying
                                  || Access::idleState (scene, 2).exceptionPlaying;
        // The update must either move the pick to a calm character (0 to 2) or start a special for
        // one of them, and must never start the nervous cymbal.
        EXPECT_TRUE ((pending >= 0 && pending < 3) || startedOther) << "pending " << pending;
        EXPECT_FALSE (Access::idleState (scene, 3).exceptionPlaying);
    }
}

TEST (SceneSchedule, BurningCutsASpecialShortAndCalmAgainResumesTheOldIdleClock)
{
    stagetest::ShowingStage stage (0.0, 3.0, 100.0, seeds[1]);
    auto& scene = *stage.scene;

    auto [who, t] = runUntilASpecialPlays (scene, stage.shownBy);
    // Runs 300 ms into the special so that it is mid-play when cut.
    t = stagetest::runClock (scene, t, t + 300.0);
    ASSERT_TRUE (Access::idleState (scene, who).exceptionPlaying);
    // A copy of the idle clock before the cut, compared after the character is calm again.
    const auto clock = Access::idleState (scene, who);
    const auto specialArea = Access::characterVisualBounds (scene, who);

    // The change of saturation takes effect without an update: the special stops, the state
    // becomes burning and the repaint areas are queued at once.
    scene.setDisplayedSaturation (7.0);

    EXPECT_FALSE (Access::idleState (scene, who).exceptionPlaying);
    EXPECT_EQ (Access::characterState (scene, who), State::burning);
    // The burning loop shows at once: its area and the special's are both repainted.
    const auto repainted = Access::pendingRepaint (scene);
    EXPECT_TRUE (repainted.contains (Access::pixelBounds (scene, specialArea)));
    EXPECT_TRUE (repainted.contains (Access::pixelBounds (scene, Access::characterVisualBounds (scene, who))));

    t = stagetest::runClock (scene, t, t + 2000.0);
    scene.setDisplayedSaturation (3.0);
    Access::update (scene, t);

    const auto& idle = Access::idleState (scene, who);
    EXPECT_EQ (idle.idleStartMilliseconds, clock.idleStartMilliseconds);
    EXPECT_EQ (idle.idleStepOffset, clock.idleStepOffset);
    // Idle loop lengths per character, advancing 12 steps a second. For example, 2500 ms after the
    // idle start gives step 30; 30 % 6 is 0, plus an offset of 2 gives 2 for the bass drum.
    const size_t n = std::array<size_t, 4> { 6, 5, 5, 7 }[who];
    const auto onOldClock = ((size_t) std::floor ((t - clock.idleStartMilliseconds) * 12.0 / 1000.0) % n + clock.idleStepOffset) % n;
    EXPECT_EQ (Access::displayedIdleStep (scene, who), onOldClock);
}

// Hiding stops every special and clears the next due time to -1. Showing again must wait the full
// 5 s from the new showing before the first start.
TEST (SceneSchedule, HidingCancelsEverythingAndShowingAgainWaitsFiveSeconds)
{
    for (const auto seed : { seeds[0], seeds[3] })
    {
        SCOPED_TRACE (testing::Message() << "seed " << seed);
        stagetest::ShowingStage stage (0.0, 3.0, 100.0, seed);
        auto& scene = *stage.scene;

        // Hide in the middle of a special.
        const auto [who, t] = runUntilASpecialPlays (scene, stage.shownBy);
        ASSERT_TRUE (Access::idleState (scene, who).exceptionPlaying);
        stage.hide();

        for (size_t i = 0; i < 4; ++i)
            EXPECT_FALSE (Access::idleState (scene, i).exceptionPlaying);
        EXPECT_EQ (Access::nextExceptionMilliseconds (scene), -1.0);

        // Shown again where the injected time stands, 10 s later.
        Access::setSceneTime (scene, t + 10000.0);
        stage.show();
        const auto again = runAndCollectStarts (scene, stage.shownBy, stage.shownAt + 30000.0);
        ASSERT_FALSE (again.empty());
        expectStartsSpacedAndOnTheIdleWrap (again, stage.shownAt);
    }
}

} // namespace
