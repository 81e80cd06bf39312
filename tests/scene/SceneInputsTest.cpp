// The stage's inputs: the values they keep, and what they repaint while the scene shows.

#include "harness/StageClock.h"
#include "scene/BottomFire.h"
#include "scene/DesignAreas.h"
#include "tests/support/SceneTestAccess.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
namespace pv = panicplatformview;
using Access = pv::SceneTestAccess;
using State = pv::PlatformCharacterScene::IgnitionState;

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
// Seeded as the pending repaint before each step; a step that leaves exactly this rectangle
// requested no repaint.
const juce::Rectangle<int> untouched { 1, 2, 3, 4 };

TEST (SceneInputs, KeepCanonicalValuesAndIgnoreRepeats)
{
    enum Input
    {
        saturation,
        tilt,
        mix
    };

    struct Row
    {
        Input input;
        double value;
        // The value the scene should hold afterwards; for mix it is the smoke cover amount, 1 -
        // mix / 100 after mix is held within 0 to 100, so 150 gives 0 and -20 gives 1.
        double kept;
        // Whether the kept value differs from the one before; it drives the repaint check and, for
        // mix, the expected number of cover callbacks.
        bool changes;
    };

    // One scene, in order: each row starts from the state the rows above left.
    const Row rows[] {
        { saturation, notANumber, 2.0, true }, { saturation, 2.0, 2.0, false }, { saturation, 12.0, 10.0, true },
        { saturation, 10.5, 10.0, false },     { saturation, -1.0, 0.0, true }, { tilt, 9.0, 4.5, true },
        { tilt, 4.5, 4.5, false },             { tilt, notANumber, 0.0, true }, { tilt, 0.0, 0.0, false },
        { mix, 100.0, 0.0, false },            { mix, 0.0, 1.0, true },         { mix, 150.0, 0.0, true },
        { mix, -20.0, 1.0, true },             { mix, notANumber, 0.0, true },
    };

    // The stage starts at saturation 3 and mix 100, which is why the first saturation row changes
    // the value and the first mix row, at 100, does not.
    stagetest::ShowingStage stage (0.0, 3.0, 100.0, 1);
    auto& scene = *stage.scene;
    int coverCalls = 0;
    scene.onSmokeCoverChanged = [&coverCalls] { ++coverCalls; };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (testing::Message() << "input " << row.input << " value " << row.value);
        Access::setPendingRepaint (scene, untouched);
        const auto callsBefore = coverCalls;

        switch (row.input)
        {
            case saturation:
                // Saturation is held within 0 to 10 (12 gives 10, -1 gives 0) and NaN becomes 2;
                // the scene's copy and the smoke effects' copy must agree.
                scene.setDisplayedSaturation (row.value);
                EXPECT_EQ (Access::displayedSaturation (scene), (float) row.kept);
                EXPECT_EQ (scene.smokeEffects.displayedSaturation, (float) row.kept);
                break;
            case tilt:
                // Tilt 9 is held at 4.5, and NaN becomes 0.
                scene.setTilt (row.value);
                EXPECT_EQ (Access::tilt (scene), row.kept);
                break;
            case mix:
                scene.setMixPercent (row.value);
                EXPECT_EQ (scene.smokeEffects.coverAmount, (float) row.kept);
                // A repeated mix value gets no callback, so the overlay hears exactly once per
                // real change.
                EXPECT_EQ (coverCalls - callsBefore, row.changes ? 1 : 0);
                break;
        }

        EXPECT_EQ (Access::pendingRepaint (scene) != untouched, row.changes);
    }

    // The lambda refers to coverCalls, which is destroyed before the stage declared above it, so
    // the callback is cleared first.
    scene.onSmokeCoverChanged = nullptr;
}

TEST (SceneInputs, RepaintOnlyWhatTheChangeTouches)
{
    stagetest::ShowingStage stage (0.0, 3.0, 100.0, 2);
    auto& scene = *stage.scene;
    int coverCalls = 0;
    scene.onSmokeCoverChanged = [&coverCalls] { ++coverCalls; };
    const auto fire = [] (double s) { return pv::bottomFireVisibleSceneBounds (s); };

    {
        SCOPED_TRACE ("saturation without a change of state: the bottom fire only");
        scene.setDisplayedSaturation (3.3);
        // Only the old and new bottom-fire areas are repainted, 3.0 being the stage's starting
        // saturation.
        EXPECT_EQ (Access::pendingRepaint (scene), Access::pixelBounds (scene, pv::unionOfAreas (fire (3.0), fire (3.3))));
    }

    {
        SCOPED_TRACE ("saturation turning all four nervous: the fire and the four characters");
        scene.setDisplayedSaturation (4.4);
        // Character bounds are collected both at 4.4 and after the move to 4.6, so the repaint
        // must cover where each character was drawn and where it is drawn now.
        auto area = pv::unionOfAreas (fire (4.4), fire (4.6));
        for (size_t i = 0; i < 4; ++i)
            area = pv::unionOfAreas (area, Access::characterVisualBounds (scene, i));
        scene.setDisplayedSaturation (4.6);
        for (size_t i = 0; i < 4; ++i)
        {
            ASSERT_EQ (Access::characterState (scene, i), State::nervous);
            area = pv::unionOfAreas (area, Access::characterVisualBounds (scene, i));
        }
        EXPECT_EQ (Access::pendingRepaint (scene), Access::pixelBounds (scene, area));
    }

    {
        SCOPED_TRACE ("tilt: the old and the new animated areas");
        // Taken before setTilt, because the call resets the recorded bounds to the design bounds.
        const auto before = pv::unionOfAreas (Access::recordedSceneBounds (scene), Access::paintedSceneBounds (scene));
        scene.setTilt (3.0);
        EXPECT_EQ (Access::recordedSceneBounds (scene), Access::sceneDesignBounds (scene));
        EXPECT_EQ (Access::pendingRepaint (scene),
                   Access::pixelBounds (scene, pv::unionOfAreas (before, Access::recordedSceneBounds (scene))));
        // While the scene shows, the tilt is applied at once, so no geometry is left marked dirty.
        EXPECT_FALSE (Access::geometryDirty (scene));
    }

    {
        SCOPED_TRACE ("mix: the stage window, and the overlay hears of it");
        scene.setMixPercent (40.0);
        EXPECT_EQ (Access::pendingRepaint (scene), Access::pixelBounds (scene, pv::stageWindow));
        // This is the first cover change in this test, hence a count of 1.
        EXPECT_EQ (coverCalls, 1);
    }

    {
        SCOPED_TRACE ("smoke exclusions: the stage window, changed or not");
        const std::array<juce::Rectangle<float>, 2> areas { juce::Rectangle<float> { 100, 100, 80, 40 }, {} };
        // The same areas are set twice: unlike the other inputs, a repeat still repaints the stage
        // window.
        for (int repeat = 0; repeat < 2; ++repeat)
        {
            Access::setPendingRepaint (scene, untouched);
            scene.setSmokeExclusions (areas);
            EXPECT_EQ (Access::pendingRepaint (scene), Access::pixelBounds (scene, pv::stageWindow));
        }
        // The empty second area is stored as given.
        EXPECT_EQ (scene.smokeEffects.exclusions, areas);
    }

    scene.onSmokeCoverChanged = nullptr;
}

TEST (SceneInputs, WhileHiddenOnlyNoteThatTheGeometryIsDirty)
{
    // The scene is never shown: its bounds are set, but it is neither made visible nor added to a
    // desktop.
    auto scene = stagetest::makeScene (0.0, 3.0, 100.0);
    scene->setBounds (0, 0, 900, 675);
    int coverCalls = 0;
    scene->onSmokeCoverChanged = [&coverCalls] { ++coverCalls; };
    Access::setPendingRepaint (*scene, untouched);

    scene->setDisplayedSaturation (7.0);
    EXPECT_TRUE (Access::geometryDirty (*scene));
    // At saturation 7 the bass drum burns even while hidden, so states update without any repaint.
    EXPECT_EQ (Access::characterState (*scene, 0), State::burning);

    scene->setTilt (-4.5);
    // The tilt alone moves the cymbal to nervous at the same saturation.
    EXPECT_EQ (Access::characterState (*scene, 3), State::nervous);
    scene->setMixPercent (0.0);
    EXPECT_EQ (scene->smokeEffects.coverAmount, 1.0f);

    EXPECT_TRUE (Access::geometryDirty (*scene));
    EXPECT_EQ (Access::pendingRepaint (*scene), untouched);
    EXPECT_EQ (coverCalls, 0);
    // None of the inputs starts the timer for a hidden scene.
    EXPECT_FALSE (Access::timerRunning (*scene));
    scene->onSmokeCoverChanged = nullptr;
}

} // namespace
