// Nothing stale: a picture repainted only where the stage asked, through a run of its clock
// with every input moving, stays identical to a full paint at every moment.

#include "harness/StageInputRun.h"
#include "tests/support/SceneTestAccess.h"

#include <gtest/gtest.h>

namespace
{
using Access = panicplatformview::SceneTestAccess;

// Run at the design size and at a scaled size. At each moment of the input run, the harness
// reports how far a repaint of only the pending areas differs from a full paint.
TEST (SceneRepaintRegions, RepaintingOnlyThePendingAreasLeavesNothingStale)
{
    for (const auto& size : { juce::Point<int> { 1448, 1086 }, juce::Point<int> { 900, 675 } })
    {
        SCOPED_TRACE (testing::Message() << size.x << " x " << size.y);
        auto stage = stagetest::makeInputRunStage (size.x, size.y);

        int moments = 0;
        int stale = 0;
        // These flags, with the count of moments, prove the run reached specials and smoke puffs,
        // so a stale count of zero is not the result of a run that never exercised them.
        bool specialSeen = false, puffSeen = false;
        stagetest::playInputRun (stage,
                                 [&] (const stagetest::InputRunStep& step)
                                 {
                                     ++moments;
                                     for (size_t i = 0; i < 4; ++i)
                                         specialSeen = specialSeen || Access::idleState (*stage.scene, i).exceptionPlaying;
                                     for (const auto& puff : stage.scene->smokeEffects.puffs)
                                         puffSeen = puffSeen || puff.active;
                                     // A moment with no differing pixels is clean. Any other
                                     // moment is reported with where and by how much it differs.
                                     if (step.difference.pixels == 0)
                                         return;
                                     ++stale;
                                     ADD_FAILURE() << step.what << " at " << step.t << ": " << step.difference.pixels
                                                   << " pixels differ within " << step.difference.where.toString() << " by up to " << step.difference.largestStep;
                                 });

        EXPECT_GT (moments, 150);
        EXPECT_TRUE (specialSeen);
        EXPECT_TRUE (puffSeen);
        EXPECT_EQ (stale, 0);
    }
}

} // namespace
