// The stage's clock: the displayed steps at a scene time, the time to the next step, updates
// that change nothing, and the timer following whether the scene shows.

#include "harness/StageClock.h"
#include "tests/support/SceneTestAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
namespace pv = panicplatformview;
using Access = pv::SceneTestAccess;
using stagetest::stageStepMilliseconds;

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

/** Whether `armed` is the interval the scene's timer gets when the clock is read at some scene
    time from `from` to `to`, the window within which a show or a timer callback read it. For a
    stage whose running clocks all step on the global grid (idle clocks from 0, no special
    playing, no smoke event due within the window): the interval only falls within a step, from
    84 ms to 1, and starts again at 84 ms at each step boundary. */
bool armedForATimeBetween (const pv::PlatformCharacterScene& scene, int armed, double from, double to)
{
    const auto stepAt = [] (double t) { return std::floor (t * 12.0 / 1000.0); };
    const auto boundariesCrossed = stepAt (to) - stepAt (from);
    const auto atFrom = Access::interval (scene, from);
    const auto atTo = Access::interval (scene, to);

    if (boundariesCrossed == 0.0)
        return armed >= atTo && armed <= atFrom;
    if (boundariesCrossed == 1.0)
        return (armed >= 1 && armed <= atFrom) || (armed >= atTo && armed <= 84);
    return armed >= 1 && armed <= 84;
}

/** The first step boundary at least `margin` steps after the scene showed. */
double boundaryAfterShowing (const stagetest::ShowingStage& stage, int margin = 2)
{
    return (std::floor (stage.shownBy / stageStepMilliseconds) + margin) * stageStepMilliseconds;
}

void expectSteps (const Access::DisplayedSteps& s, const std::array<size_t, 14>& expected)
{
    const std::array<size_t, 14> actual { s.bassDrumPanic,     s.bassGuitarPanic, s.korvane,       s.cymbalPanic,
                                          s.bassDrumNervous,   s.bassGuitarNervous, s.tambourineNervous, s.cymbalNervous,
                                          s.fire,              s.smallAttachmentFire, s.bassDrumIdle, s.bassGuitarIdle,
                                          s.tambourineIdle,    s.cymbalIdle };
    EXPECT_EQ (actual, expected);
}

TEST (SceneClock, StepsAtASceneTimeForEveryLoopWhateverTheState)
{
    struct Row
    {
        double t;
        // Burning bass drum, bass guitar, tambourine, cymbal; nervous the same; fire; headstock
        // fire; idle bass drum, bass guitar, tambourine, cymbal.
        std::array<size_t, 14> steps;
    };

    const Row rows[] {
        { 0.0, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0 } },
        { notANumber, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0 } },
        { std::numeric_limits<double>::infinity(), { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0 } },
        { -250.0, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0 } },
        { 83.3, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0 } },
        { 1234.5, { 4, 6, 3, 2, 5, 2, 6, 2, 6, 4, 2, 4, 2, 0 } },    // step 14
        { 61000.0, { 2, 4, 6, 0, 3, 0, 4, 0, 4, 2, 0, 2, 0, 4 } },   // step 732
    };

    // Calm, and all burning: the idle clocks run whatever the state.
    for (const double saturation : { 3.0, 8.0 })
    {
        auto scene = stagetest::makeScene (0.0, saturation, 100.0);
        for (const auto& row : rows)
        {
            SCOPED_TRACE (testing::Message() << "saturation " << saturation << ", t " << row.t);
            Access::update (*scene, 2000.0); // away from the expected steps first
            Access::update (*scene, row.t);
            expectSteps (Access::displayedSteps (*scene), row.steps);
        }
    }
}

TEST (SceneClock, TimeToTheNextStepOfAnyRunningClock)
{
    auto calm = stagetest::makeScene (0.0, 3.0, 100.0);
    auto burning = stagetest::makeScene (0.0, 8.0, 100.0);

    struct Row
    {
        const char* what;
        pv::PlatformCharacterScene* scene;
        double t;
        std::function<void (pv::PlatformCharacterScene&)> arrange;
        int expected;
    };

    const auto none = [] (pv::PlatformCharacterScene&) {};
    const auto bassDrumIdleFrom = [] (double start)
    { return [start] (pv::PlatformCharacterScene& s) { Access::idleState (s, 0).idleStartMilliseconds = start; }; };
    const auto puffAttemptAt = [] (double due)
    {
        return [due] (pv::PlatformCharacterScene& s)
        {
            s.smokeEffects.puffScheduleStarted = true;
            s.smokeEffects.nextPuffMilliseconds = due;
        };
    };

    const Row rows[] {
        { "at 0", calm.get(), 0.0, none, 84 },
        { "just before a step", calm.get(), 83.3, none, 1 },
        { "just after a step", calm.get(), 83.4, none, 84 },
        { "not a number", calm.get(), notANumber, none, 84 },
        { "negative", calm.get(), -40.0, none, 84 },
        { "a calm character's own idle clock", calm.get(), 100.0, bassDrumIdleFrom (50.0), 34 },
        { "a burning character's clock does not count", burning.get(), 100.0, bassDrumIdleFrom (50.0), 67 },
        { "a special's clock replaces the idle clock", calm.get(), 100.0,
          [] (pv::PlatformCharacterScene& s)
          {
              auto& idle = Access::idleState (s, 0);
              idle.idleStartMilliseconds = 17.0; // would be 1 ms
              idle.exceptionPlaying = true;
              idle.exceptionStartMilliseconds = 50.0;
          },
          34 },
        { "a puff attempt due sooner", calm.get(), 100.0, puffAttemptAt (110.2), 11 },
        { "a live puff's next frame", calm.get(), 100.0,
          [puffAttemptAt] (pv::PlatformCharacterScene& s)
          {
              puffAttemptAt (4000.0) (s);
              s.smokeEffects.puffs[1].active = true;
              s.smokeEffects.puffs[1].birthMilliseconds = 30.0;
          },
          14 },
        { "a smoke event already past", calm.get(), 100.0, puffAttemptAt (20.0), 1 },
        { "the smoke is skipped for a time that is not a number", calm.get(), notANumber, puffAttemptAt (20.0), 84 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        for (auto* s : { calm.get(), burning.get() })
        {
            for (size_t i = 0; i < 4; ++i)
                Access::idleState (*s, i) = {};
            s->smokeEffects.puffScheduleStarted = false;
            s->smokeEffects.puffs = {};
        }
        row.arrange (*row.scene);
        EXPECT_EQ (Access::interval (*row.scene, row.t), row.expected);
    }
}

TEST (SceneClock, UpdatesThatChangeNothingRepaintNothing)
{
    const juce::Rectangle<int> untouched { 1, 2, 3, 4 };

    {
        SCOPED_TRACE ("two updates within one step");
        stagetest::ShowingStage stage (0.0, 3.0, 100.0, 1);
        const auto b = boundaryAfterShowing (stage);
        Access::update (*stage.scene, b + 5.0);
        Access::setPendingRepaint (*stage.scene, untouched);
        Access::update (*stage.scene, b + 60.0);
        EXPECT_EQ (Access::pendingRepaint (*stage.scene), untouched);
    }

    {
        SCOPED_TRACE ("a nervous character's idle clock steps");
        stagetest::ShowingStage stage (0.0, 4.5, 100.0, 2);
        auto& scene = *stage.scene;
        ASSERT_EQ (Access::characterState (scene, 0), pv::PlatformCharacterScene::IgnitionState::nervous);
        Access::idleState (scene, 0).idleStartMilliseconds = 30.0;

        const auto b = boundaryAfterShowing (stage);
        Access::update (scene, b + 25.0);
        const auto idleBefore = Access::displayedSteps (scene).bassDrumIdle;
        Access::setPendingRepaint (scene, untouched);
        Access::update (scene, b + 35.0);

        EXPECT_NE (Access::displayedSteps (scene).bassDrumIdle, idleBefore);
        EXPECT_TRUE (Access::pendingRepaint (scene).isEmpty());
    }

    {
        SCOPED_TRACE ("a calm character playing its special");
        stagetest::ShowingStage stage (0.0, 3.0, 100.0, 3);
        auto& scene = *stage.scene;
        const auto b = boundaryAfterShowing (stage);

        // The bass drum's idle clock steps 30 ms after each global step, its special 60 ms after.
        auto& bassDrum = Access::idleState (scene, 0);
        bassDrum.idleStartMilliseconds = 30.0;
        bassDrum.exceptionPlaying = true;
        bassDrum.exceptionStartMilliseconds = b - 2.0 * stageStepMilliseconds + 60.0;
        Access::update (scene, b - 5.0);

        for (int k = 0; k < 4; ++k)
        {
            SCOPED_TRACE (testing::Message() << "step " << k);
            const auto base = b + k * stageStepMilliseconds;

            Access::update (scene, base + 10.0); // the other characters' idle loops step
            Access::update (scene, base + 45.0); // only the bass drum's idle clock steps
            EXPECT_TRUE (Access::pendingRepaint (scene).isEmpty());

            const auto specialStep = bassDrum.exceptionStep;
            Access::update (scene, base + 70.0); // the special steps
            EXPECT_EQ (bassDrum.exceptionStep, specialStep + 1);
            const auto drawn = Access::pixelBounds (scene, Access::characterVisualBounds (scene, 0));
            EXPECT_FALSE (drawn.isEmpty());
            EXPECT_TRUE (Access::pendingRepaint (scene).contains (drawn));
        }
    }
}

TEST (SceneClock, ShowingStartsTheTimerAndHidingStopsEverything)
{
    stagetest::ShowingStage stage (0.0, 3.0, 100.0, 4);
    auto& scene = *stage.scene;
    const auto shownBy = stage.shownBy;

    ASSERT_TRUE (scene.isShowing());
    EXPECT_TRUE (Access::timerRunning (scene));

    // Armed for the next step boundary after the moment the scene was shown.
    const auto interval = Access::timerInterval (scene);
    EXPECT_TRUE (armedForATimeBetween (scene, interval, stage.shownAt, shownBy))
        << interval << " ms, shown between " << stage.shownAt << " and " << shownBy;
    const auto everything = Access::pixelBounds (scene, Access::recordedSceneBounds (scene));
    EXPECT_FALSE (everything.isEmpty());
    EXPECT_TRUE (Access::pendingRepaint (scene).contains (everything));

    // A running special, a pick waiting and a live puff, then the scene is hidden.
    auto t = stagetest::runClock (scene, shownBy, shownBy + 4000.0);
    Access::idleState (scene, 2).exceptionPlaying = true;
    Access::idleState (scene, 2).exceptionStartMilliseconds = t;
    Access::pendingException (scene) = 1;
    scene.smokeEffects.puffs[0].active = true;
    const juce::Rectangle<int> untouched { 1, 2, 3, 4 };
    Access::setPendingRepaint (scene, untouched);

    stage.hide();

    EXPECT_FALSE (scene.isShowing());
    EXPECT_FALSE (Access::timerRunning (scene));
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FALSE (Access::idleState (scene, i).exceptionPlaying);
    EXPECT_EQ (Access::pendingException (scene), -1);
    EXPECT_EQ (Access::exceptionCycleMask (scene), 0u);
    EXPECT_EQ (Access::nextExceptionMilliseconds (scene), -1.0);
    EXPECT_FALSE (scene.smokeEffects.puffs[0].active);
    EXPECT_FALSE (scene.smokeEffects.puffScheduleStarted);
    EXPECT_EQ (scene.smokeEffects.nextPuffMilliseconds, -1.0);
    EXPECT_EQ (Access::pendingRepaint (scene), untouched);
    EXPECT_EQ (Access::recordedSceneBounds (scene), Access::sceneDesignBounds (scene));
}

TEST (SceneClock, ACallbackOnAShowingStageUpdatesItAndArmsTheTimerForTheNextStep)
{
    stagetest::ShowingStage stage (0.0, 3.0, 100.0, 6);
    auto& scene = *stage.scene;

    // The clock moved on well past the showing and stands mid-step; the timer still holds an
    // interval that no callback would choose.
    Access::setSceneTime (scene, boundaryAfterShowing (stage, 9) + 40.0);
    Access::startTimer (scene, 5000);

    const auto from = Access::sceneTime (scene);
    Access::timerCallback (scene);
    const auto to = Access::sceneTime (scene);

    EXPECT_TRUE (Access::timerRunning (scene));
    const auto interval = Access::timerInterval (scene);
    EXPECT_TRUE (armedForATimeBetween (scene, interval, from, to))
        << interval << " ms, called between " << from << " and " << to;

    // The update read the same clock.
    const auto fire = Access::displayedSteps (scene).fire;
    const auto fireAt = [] (double t) { return (size_t) std::floor (t * 12.0 / 1000.0) % 8; };
    EXPECT_TRUE (fire == fireAt (from) || fire == fireAt (to)) << fire;
}

TEST (SceneClock, ACallbackArrivingWhileHiddenStopsTheTimerAndTouchesOnlyThePuffs)
{
    // Shown through its native window; taking the window away does not reach the movement
    // watcher, so the timer still runs and its next callback finds the scene hidden.
    auto scene = stagetest::makeScene (0.0, 3.0, 100.0);
    scene->setBounds (0, 0, 900, 675);
    scene->setVisible (true);
    scene->addToDesktop (0);
    ASSERT_TRUE (scene->isShowing());
    ASSERT_TRUE (Access::timerRunning (*scene));
    Access::update (*scene, Access::sceneTime (*scene) + 1234.5);
    scene->removeFromDesktop();
    ASSERT_FALSE (scene->isShowing());
    ASSERT_TRUE (Access::timerRunning (*scene));

    Access::idleState (*scene, 1).exceptionPlaying = true;
    Access::idleState (*scene, 1).exceptionStep = 5;
    Access::nextExceptionMilliseconds (*scene) = 9000.0;
    Access::pendingException (*scene) = 3;
    scene->smokeEffects.puffs[1].active = true;
    scene->smokeEffects.puffs[1].lifeMilliseconds = 1200.0;
    scene->smokeEffects.puffScheduleStarted = true;
    scene->smokeEffects.nextPuffMilliseconds = 7000.0;
    const juce::Rectangle<int> untouched { 1, 2, 3, 4 };
    Access::setPendingRepaint (*scene, untouched);
    const auto stepsBefore = Access::displayedSteps (*scene);
    const auto recordedBefore = Access::recordedSceneBounds (*scene);

    Access::timerCallback (*scene);

    EXPECT_FALSE (Access::timerRunning (*scene));
    EXPECT_FALSE (scene->smokeEffects.puffs[1].active);
    EXPECT_EQ (scene->smokeEffects.puffs[1].lifeMilliseconds, 1000.0);
    EXPECT_FALSE (scene->smokeEffects.puffScheduleStarted);
    EXPECT_EQ (scene->smokeEffects.nextPuffMilliseconds, -1.0);

    EXPECT_TRUE (Access::idleState (*scene, 1).exceptionPlaying);
    EXPECT_EQ (Access::idleState (*scene, 1).exceptionStep, 5u);
    EXPECT_EQ (Access::nextExceptionMilliseconds (*scene), 9000.0);
    EXPECT_EQ (Access::pendingException (*scene), 3);
    EXPECT_EQ (Access::pendingRepaint (*scene), untouched);
    EXPECT_EQ (Access::recordedSceneBounds (*scene), recordedBefore);
    EXPECT_EQ (Access::displayedSteps (*scene).fire, stepsBefore.fire);
    EXPECT_EQ (Access::displayedSteps (*scene).bassDrumIdle, stepsBefore.bassDrumIdle);
}

TEST (SceneClock, TheOverlayHearsOfEachNewCoverFrameOnlyWhileTheCoverShows)
{
    for (const double mix : { 50.0, 100.0 })
    {
        SCOPED_TRACE (testing::Message() << "mix " << mix);
        stagetest::ShowingStage stage (0.0, 3.0, mix, 5);
        auto& scene = *stage.scene;
        int calls = 0;
        scene.onSmokeCoverChanged = [&calls] { ++calls; };

        const auto b = boundaryAfterShowing (stage);
        for (int k = 0; k < 24; ++k)
        {
            const auto before = calls;
            Access::update (scene, b + k * stageStepMilliseconds + 10.0);
            Access::update (scene, b + k * stageStepMilliseconds + 50.0);
            EXPECT_EQ (calls - before, mix < 100.0 ? 1 : 0);
        }
        scene.onSmokeCoverChanged = nullptr;
    }
}

} // namespace
