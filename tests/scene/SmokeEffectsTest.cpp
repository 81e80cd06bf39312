// The smoke's rules without a window: the saturation setter, the puff schedule and its random
// draws, where puffs are born on the bottom fire, the flame-tip search and the clip paths.
#include "SmokeFixtures.h"

#include "scene/BottomFire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace smokefixtures;
using pv::SmokeEffects;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

/** Effects whose three fire layers have a flame tip at `row` in every column of every frame. */
SmokeEffects effectsWithTipsAt (int row, juce::int64 seed = 1)
{
    // Each layer gets frames with a tip at the same row, at the frame heights these tests use for
    // layers 0, 1 and 2 (112, 188 and 400 rows). The seed fixes the draws so that a test can
    // replay them with its own juce::Random.
    auto effects = flatEffects (seed);
    effects.cacheLayerTips (0, fireFramesWithTipsAt (row, 112));
    effects.cacheLayerTips (1, fireFramesWithTipsAt (row, 188));
    effects.cacheLayerTips (2, fireFramesWithTipsAt (row, 400));
    return effects;
}

/** Puts the same tip position into every column of frame `frame` of `layer`. */
void setTips (SmokeEffects& effects, size_t layer, size_t frame, juce::Point<float> position)
{
    // Only the given frame of the given layer changes. Every column in it is marked found, so a
    // search from any start column finds this position.
    for (auto& tip : effects.layerTips[layer][frame])
        tip = { position, true };
}

// These are the values of a default SmokePuff, as livePuff builds on one. A puff at rest has a
// life of 1000 ms rather than 0.
void expectAtRest (const SmokeEffects::SmokePuff& puff)
{
    EXPECT_FALSE (puff.active);
    EXPECT_EQ (puff.origin, juce::Point<float>());
    EXPECT_EQ (puff.birthMilliseconds, 0.0);
    EXPECT_EQ (puff.lifeMilliseconds, 1000.0);
    EXPECT_EQ (puff.frame, 0u);
    EXPECT_EQ (puff.baseWidth, 0.0f);
    EXPECT_EQ (puff.driftX, 0.0f);
    EXPECT_EQ (puff.rise, 0.0f);
}

TEST (SmokeEffectsTest, SaturationSetterClampsAndReportsOnlyChanges)
{
    auto effects = flatEffects();
    // A fresh SmokeEffects starts at saturation 2, which is also the value every non-finite input
    // stores below.
    EXPECT_EQ (effects.displayedSaturation, 2.0f);

    struct Case { double input; float stored; };
    // The cases run in order on one object. Finite inputs are clamped to 0..10 (12 stores 10, -3
    // stores 0), while nan, inf and -inf each store 2, even right after 10 was stored.
    const Case cases[] { { 5.0, 5.0f }, { 5.0, 5.0f }, { 12.0, 10.0f }, { nan, 2.0f }, { -3.0, 0.0f }, { inf, 2.0f }, { -inf, 2.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.input);
        // Without puffs nothing changes on screen, so the damage is always empty.
        EXPECT_TRUE (effects.setDisplayedSaturation (c.input).isEmpty());
        EXPECT_EQ (effects.displayedSaturation, c.stored);
    }

    // A live puff grows with the saturation: old and new bounds are redrawn, unless the cover hides them.
    effects.puffs[1] = livePuff ({ 700.0f, 600.0f }, 0.0);
    effects.puffs[1].frame = 6;
    // The bounds must be taken before the change, because the damage has to cover both the old and
    // the new extent.
    const auto before = effects.puffBounds (1);
    const auto damage = effects.setDisplayedSaturation (10.0);
    expectSameArea (damage, before.getUnion (effects.puffBounds (1)));
    // Setting the value that is already stored reports no damage, even with a live puff.
    EXPECT_TRUE (effects.setDisplayedSaturation (10.0).isEmpty());

    // With the cover fully opaque the grown puff cannot be seen, so no damage is reported, but the
    // new saturation is still stored.
    effects.coverAmount = 1.0f;
    EXPECT_TRUE (effects.setDisplayedSaturation (0.0).isEmpty());
    EXPECT_EQ (effects.displayedSaturation, 0.0f);
}

TEST (SmokeEffectsTest, UpdateWhileNotShowingPutsThePuffsToRest)
{
    auto effects = flatEffects();
    effects.puffs[0] = livePuff ({ 300.0f, 500.0f }, 100.0, 1200.0);
    effects.puffs[1] = livePuff ({ 900.0f, 500.0f }, 200.0);
    effects.puffs[1].frame = 3;
    effects.puffScheduleStarted = true;
    effects.nextPuffMilliseconds = 5000.0;
    effects.coverFrameOffset = 3;
    effects.coverFrame = 7;
    effects.coverAmount = 0.5f;

    // The last argument false means the stage is not showing. Every puff goes back to rest and the
    // schedule is cleared to -1, while coverFrame keeps its value.
    EXPECT_TRUE (effects.update (2000.0, 5.0f, 0, false).isEmpty());
    expectAtRest (effects.puffs[0]);
    expectAtRest (effects.puffs[1]);
    EXPECT_FALSE (effects.puffScheduleStarted);
    EXPECT_EQ (effects.nextPuffMilliseconds, -1.0);
    EXPECT_EQ (effects.coverFrame, 7u);
}

TEST (SmokeEffectsTest, FirstShowingUpdateSchedulesTheFirstPuffThreeToSixSecondsAhead)
{
    // A time that is not finite or below 0 counts as 0.
    for (const double t : { 0.0, nan, -50.0, inf })
        for (juce::int64 seed = 1; seed <= 20; ++seed)
        {
            // Twenty seeds per time give spread over the random delay, and each one must stay
            // within 3000..6000 ms.
            SCOPED_TRACE (testing::Message() << "t " << t << ", seed " << seed);
            auto effects = effectsWithTipsAt (0, seed);
            // The first showing update only starts the schedule: no puff is born even though flame
            // tips exist.
            effects.update (t, 2.0f, 0, true);
            EXPECT_TRUE (effects.puffScheduleStarted);
            EXPECT_GE (effects.nextPuffMilliseconds, 3000.0);
            EXPECT_LE (effects.nextPuffMilliseconds, 6000.0);
            EXPECT_FALSE (effects.puffs[0].active);
            EXPECT_FALSE (effects.puffs[1].active);
        }
}

TEST (SmokeEffectsTest, SpawningDrawsItsRandomNumbersInOrder)
{
    for (juce::int64 seed : { 3, 11, 2024 })
    {
        SCOPED_TRACE (seed);
        auto effects = effectsWithTipsAt (0, seed);
        // The replay uses the same seed as the effects, so its draws match the effects' draws one
        // for one, as long as their order is unchanged.
        juce::Random replay (seed);

        effects.update (0.0, 2.0f, 0, true);
        // The delay is 3 to 6 seconds. For example, a draw of 0.5 gives (1.5 + 3) * 1000 = 4500
        // ms.
        const auto firstAttempt = (3.0 * replay.nextDouble() + 3.0) * 1000.0;
        EXPECT_EQ (effects.nextPuffMilliseconds, firstAttempt);

        // An update exactly at the scheduled time is due and spawns a puff.
        const auto damage = effects.update (firstAttempt, 2.0f, 0, true);
        // The next attempt is drawn first and counted from this attempt's time. Only then come the
        // start column, life, width, drift and rise, in that order.
        EXPECT_EQ (effects.nextPuffMilliseconds, (3.0 * replay.nextDouble() + 3.0) * 1000.0 + firstAttempt);
        const auto startColumn = (size_t) replay.nextInt (8);

        const auto& puff = effects.puffs[0];
        ASSERT_TRUE (puff.active);
        EXPECT_FALSE (effects.puffs[1].active);
        EXPECT_EQ (puff.birthMilliseconds, firstAttempt);
        EXPECT_EQ (puff.frame, 0u);
        EXPECT_EQ (puff.lifeMilliseconds, (replay.nextDouble() * 0.30000000000000004 + 1.0) * 1000.0);
        EXPECT_EQ (puff.baseWidth, (float) (16.0 * replay.nextDouble() + 44.0));
        EXPECT_EQ (puff.driftX, (float) (40.0 * replay.nextDouble() + 80.0));
        EXPECT_EQ (puff.rise, (float) (40.0 * replay.nextDouble() + 140.0));

        // Every column has a tip at the same height, so the first column searched wins; its
        // flame's leftmost pixel lies one left of the column. Simmer at 2: top 678.12, k 1.22.
        EXPECT_FLOAT_EQ (puff.origin.x, 2.0f * (float) (SmokeEffects::tipColumns[startColumn] - 1) - 32.0f);
        EXPECT_NEAR (puff.origin.y, 678.12f, 1e-3);

        // A fresh puff's bounds are redrawn (the cover is not shown, so nothing else is).
        expectSameArea (damage, effects.puffBounds (0));
    }
}

TEST (SmokeEffectsTest, AttemptWithBothSlotsLiveIsDroppedAndTheNextIsScheduled)
{
    auto effects = effectsWithTipsAt (0);
    // A life of 1e9 ms keeps both slots live through the update at 4500.
    effects.puffs[0] = livePuff ({ 300.0f, 500.0f }, 0.0, 1e9);
    effects.puffs[1] = livePuff ({ 900.0f, 500.0f }, 0.0, 1e9);
    effects.puffScheduleStarted = true;
    effects.nextPuffMilliseconds = 4000.0;

    // The attempt due at 4000 runs at 4500 and is dropped. The next one is counted from 4500, so
    // it lands between 7500 and 10500.
    effects.update (4500.0, 5.0f, 0, true);
    EXPECT_EQ (effects.puffs[0].origin, juce::Point<float> (300.0f, 500.0f));
    EXPECT_EQ (effects.puffs[1].origin, juce::Point<float> (900.0f, 500.0f));
    EXPECT_EQ (effects.puffs[1].birthMilliseconds, 0.0);
    EXPECT_GE (effects.nextPuffMilliseconds, 7500.0);
    EXPECT_LE (effects.nextPuffMilliseconds, 10500.0);

    // An attempt that finds no flame tip is dropped the same way.
    auto noTips = flatEffects();
    noTips.puffScheduleStarted = true;
    noTips.nextPuffMilliseconds = 0.0;
    noTips.update (100.0, 5.0f, 0, true);
    EXPECT_FALSE (noTips.puffs[0].active);
    // Even a failed attempt schedules the next one at least 3000 ms after the update's time of
    // 100.
    EXPECT_GE (noTips.nextPuffMilliseconds, 3100.0);
}

TEST (SmokeEffectsTest, PuffsAreBornOnlyOnTheLayersInUse)
{
    // Only one layer has flame tips (row 10 of every frame); the origin's height is its tip
    // under that layer's placement: top + 2 k 10.
    struct Case { size_t layer; float saturation; bool found; float y; };
    // Per these cases, the medium layer is searched from saturation 3 (not at 2.5) and the wide
    // layer only at 5 (not at 4.8). With nan the simmer layer is still searched but the medium is
    // not. For example, the simmer layer at 2 with row 10 gives 678.12 + 2 * 1.22 * 10 = 702.52.
    const Case cases[] {
        { 0, 2.0f, true, 678.12f + 24.4f }, { 0, 3.0f, true, 642.68f + 26.6f }, { 0, 5.0f, true, 571.8f + 31.0f },
        { 1, 2.0f, false, 0 }, { 1, 2.5f, false, 0 }, { 1, 3.0f, true, 730.73f + 20.6f }, { 1, 5.0f, true, 609.65f + 23.0f },
        { 2, 2.0f, false, 0 }, { 2, 3.0f, false, 0 }, { 2, 4.8f, false, 0 }, { 2, 5.0f, true, 736.752f + 20.08f },
        { 1, (float) nan, false, 0 }, { 0, (float) nan, true, 678.12f + 24.4f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "layer " << c.layer << ", s " << c.saturation);
        auto effects = flatEffects();
        const int heights[] { 112, 188, 400 };
        effects.cacheLayerTips (c.layer, fireFramesWithTipsAt (10, heights[c.layer]));
        // The sentinel shows that a failed search leaves the output point untouched.
        juce::Point<float> origin { -1.0f, -1.0f };
        EXPECT_EQ (effects.findOrigin (c.saturation, 0, origin), c.found);
        if (c.found)
        {
            EXPECT_NEAR (origin.y, c.y, 1e-3);
        }
        else
        {
            EXPECT_EQ (origin, juce::Point<float> (-1.0f, -1.0f));
        }
    }
}

TEST (SmokeEffectsTest, OriginIsTheHighestTipOfTheFirstColumnWithOne)
{
    const juce::int64 seed = 7;
    auto effects = flatEffects (seed);
    // Nothing has drawn from the seeded generator yet, so this is the start column that
    // findOrigin's first call draws.
    const auto start = (size_t) juce::Random (seed).nextInt (8);

    // At 5: simmer y = 571.8 + 3.1 row, medium 609.65 + 2.3 row, wide 736.752 + 2.008 row.
    const auto firstColumn = (start + 2) % 8, laterColumn = (start + 5) % 8;
    effects.layerTips[0][3][firstColumn] = { { 100.0f, 20.0f }, true };   // 633.8
    effects.layerTips[1][3][firstColumn] = { { 110.0f, 0.0f }, true };    // 609.65, the highest of its column
    effects.layerTips[2][3][firstColumn] = { { 120.0f, 0.0f }, true };    // 736.752
    effects.layerTips[0][3][laterColumn] = { { 300.0f, 0.0f }, true };    // 571.8: higher, but searched later

    juce::Point<float> origin;
    ASSERT_TRUE (effects.findOrigin (5.0f, 11, origin));   // fire step 11 shows frame 3
    // 188 is where the medium tip at x 110 lands. The column's highest tip wins across layers, not
    // the simmer tip.
    EXPECT_FLOAT_EQ (origin.x, 188.0f);
    EXPECT_NEAR (origin.y, 609.65f, 1e-3);

    // The random start is drawn on every call.
    juce::Random replay (seed);
    replay.nextInt (8);
    const auto secondStart = (size_t) replay.nextInt (8);
    // Each column's distance from the new start, modulo 8, gives its place in the search. For
    // example, with a start of 6, column 0 has distance (0 + 8 - 6) % 8 = 2 and is searched third.
    const auto firstColumnSearchedFirst = (firstColumn + 8 - secondStart) % 8 < (laterColumn + 8 - secondStart) % 8;
    effects.findOrigin (5.0f, 11, origin);
    EXPECT_NEAR (origin.y, firstColumnSearchedFirst ? 609.65f : 571.8f, 1e-3);
}

TEST (SmokeEffectsTest, TipsAtTheSameHeightGoToTheEarlierLayer)
{
    // At 3 the simmer and medium layers overlap between 730.73 and 770: find a simmer row and a
    // medium row that land on exactly the same design height.
    const auto layers = pv::bottomFireLayersForSaturation (3.0);
    // heightOf maps a frame row through a layer's placement transform to its height in design
    // space.
    const auto heightOf = [&layers] (size_t layer, float row)
    { return juce::Point<float> (0.0f, row).transformedBy (layers.placements[layer].transform).y; };

    float simmerRow = -1.0f, mediumRow = -1.0f;
    // For each simmer row, the medium row is first estimated by inverting the medium layer's line
    // (top 730.73, 2.06 per row). It is then stepped one float at a time toward zero until float
    // rounding gives the very same height.
    for (int r = 34; r < 48 && mediumRow < 0.0f; ++r)
    {
        const auto y = heightOf (0, (float) r);
        auto candidate = (y - 730.73f) / 2.06f;
        for (int nudge = 0; nudge < 64 && mediumRow < 0.0f; ++nudge, candidate = std::nextafter (candidate, 0.0f))
            if (heightOf (1, candidate) == y)
            {
                simmerRow = (float) r;
                mediumRow = candidate;
            }
    }
    // If no pair lands exactly on the same height, the tie cannot be tested.
    ASSERT_GE (mediumRow, 0.0f);

    auto effects = flatEffects();
    setTips (effects, 0, 0, { 100.0f, simmerRow });
    setTips (effects, 1, 0, { 200.0f, mediumRow });
    juce::Point<float> origin;
    ASSERT_TRUE (effects.findOrigin (3.0f, 0, origin));
    // 168 is the simmer tip at x 100 (2 * 100 - 32), so the earlier layer wins the tie over the
    // medium tip at x 200.
    EXPECT_EQ (origin.x, 168.0f);
}

TEST (SmokeEffectsTest, TipsOutsideTheWindowOrInAnExclusionAreNoOrigin)
{
    // At 0 only the simmer layer burns and a frame pixel (x, y) lands on (2x - 32, 2y + 749).
    struct Case { const char* what; juce::Point<float> tip; juce::Rectangle<float> exclusion; size_t fireStep; bool found; };
    // The window spans 16..1432 across and its bottom is at 770. For example, row 10.25 lands on
    // 769.5 and counts, while 10.5 lands on 770 and does not. Column 731 lands on 1430 and 732 on
    // 1432, the excluded right edge. A tip at x 95 lands on 158, the far edge of the 120..158
    // exclusion, which does not exclude it. A zero-width exclusion excludes nothing.
    const Case cases[] {
        { "just above the window's bottom", { 100.0f, 10.25f }, {}, 0, true },
        { "on the window's bottom edge", { 100.0f, 10.5f }, {}, 0, false },
        { "below the window", { 100.0f, 40.0f }, {}, 0, false },
        { "left of the window", { 20.0f, 5.0f }, {}, 0, false },
        { "last column inside", { 731.0f, 5.0f }, {}, 0, true },
        { "on the window's right edge", { 732.0f, 5.0f }, {}, 0, false },
        { "inside an exclusion", { 100.0f, 5.0f }, { 150.0f, 750.0f, 40.0f, 20.0f }, 0, false },
        { "on an exclusion's far edge", { 95.0f, 5.0f }, { 120.0f, 750.0f, 38.0f, 20.0f }, 0, true },
        { "in a zero-width exclusion", { 100.0f, 5.0f }, { 168.0f, 750.0f, 0.0f, 20.0f }, 0, true },
        { "another frame's tips", { 100.0f, 5.0f }, {}, 1, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto effects = flatEffects();
        setTips (effects, 0, 0, c.tip);
        effects.exclusions[1] = c.exclusion;
        // The clips are rebuilt only on request, so each change to the exclusions must be followed
        // by this call before searching.
        effects.rebuildClips();
        juce::Point<float> origin;
        EXPECT_EQ (effects.findOrigin (0.0f, c.fireStep, origin), c.found);
        if (c.found)
        {
            EXPECT_EQ (origin, juce::Point<float> (2.0f * c.tip.x - 32.0f, 2.0f * c.tip.y + 749.0f));
        }
    }
}

TEST (SmokeEffectsTest, NewPuffsLiveOneToOnePointThreeSecondsAndGrowWithTheSaturation)
{
    // Widths at birth: 44 to 60 at saturation 0, 220/52 of that at 10.
    struct Case { float saturation; float narrowest, widest; };
    // The widths at 10 are the widths at 0 times 220/52. For example, 44 * 220 / 52 = 186.15 and
    // 60 * 220 / 52 = 253.85.
    for (const Case c : { Case { 0.0f, 44.0f, 60.0f }, Case { 10.0f, 186.15f, 253.85f } })
        for (juce::int64 seed = 1; seed <= 40; ++seed)
        {
            SCOPED_TRACE (testing::Message() << "s " << c.saturation << ", seed " << seed);
            auto effects = effectsWithTipsAt (0, seed);
            effects.update (0.0, c.saturation, 0, true);
            const auto born = effects.nextPuffMilliseconds;
            // The second update, at the scheduled time, gives birth to the puff in slot 0.
            effects.update (born, c.saturation, 0, true);
            auto& puff = effects.puffs[0];
            ASSERT_TRUE (puff.active);
            EXPECT_GE (puff.lifeMilliseconds, 1000.0);
            EXPECT_LE (puff.lifeMilliseconds, 1300.0);
            EXPECT_GE (puff.driftX, 80.0f);
            EXPECT_LE (puff.driftX, 120.0f);
            EXPECT_GE (puff.rise, 140.0f);
            EXPECT_LE (puff.rise, 180.0f);

            const auto atBirth = effects.puffBounds (0);
            EXPECT_GE (atBirth.getWidth(), c.narrowest);
            EXPECT_LE (atBirth.getWidth(), c.widest);
            // The bounds keep the aspect ratio of the 260 x 236 puff picture.
            EXPECT_NEAR (atBirth.getHeight(), atBirth.getWidth() * 236.0f / 260.0f, 1e-3);
            EXPECT_NEAR (atBirth.getCentreX(), puff.origin.x, 1e-3);
            EXPECT_NEAR (atBirth.getCentreY(), puff.origin.y, 1e-3);

            // Halfway through its life it has grown by an eighth and travelled half its way.
            puff.lifeMilliseconds = 1000.0;
            puff.frame = 6;
            const auto halfway = effects.puffBounds (0);
            EXPECT_NEAR (halfway.getWidth(), 1.125f * atBirth.getWidth(), 1e-3);
            EXPECT_NEAR (halfway.getCentreX(), puff.origin.x - puff.driftX / 2.0f, 1e-3);
            EXPECT_NEAR (halfway.getCentreY(), puff.origin.y - puff.rise / 2.0f, 1e-3);
        }
}

TEST (SmokeEffectsTest, EmptySlotsAndAMissingPuffPictureHaveNoBounds)
{
    auto effects = flatEffects();
    effects.puffs[0] = livePuff ({ 500.0f, 500.0f }, 0.0);
    EXPECT_FALSE (effects.puffBounds (0).isEmpty());
    EXPECT_TRUE (effects.puffBounds (1).isEmpty());
    // Slot 2 does not exist: the index is out of range and gives an empty rectangle rather than
    // failing.
    EXPECT_EQ (effects.puffBounds (2), juce::Rectangle<float>());

    // Without a picture the puffs are still scheduled and aged, but take no room.
    SmokeEffects blind (flatCoverAtlas(), {});
    blind.cacheLayerTips (0, fireFramesWithTipsAt (0));
    blind.update (0.0, 2.0f, 0, true);
    const auto born = blind.nextPuffMilliseconds;
    EXPECT_TRUE (blind.update (born, 2.0f, 0, true).isEmpty());
    EXPECT_TRUE (blind.puffs[0].active);
    EXPECT_EQ (blind.puffBounds (0), juce::Rectangle<float>());
    EXPECT_TRUE (blind.update (born + 200.0, 2.0f, 0, true).isEmpty());
    // 200 ms at 1000/12 ms per step is 2.4 steps, which ages the puff to frame 2.
    EXPECT_EQ (blind.puffs[0].frame, 2u);
}

TEST (SmokeEffectsTest, FlameTipIsTheFirstOpaqueEnoughPixelFromTheTopInItsBand)
{
    // Each frame is 60 rows of transparency with the listed pixels set to orange at the given
    // alpha.
    const auto frameWith = [] (int width, std::initializer_list<std::pair<juce::Point<int>, juce::uint8>> pixels)
    {
        juce::Image frame (juce::Image::ARGB, width, 60, true);
        for (auto& [at, alpha] : pixels)
            frame.setPixelAt (at.x, at.y, juce::Colours::orange.withAlpha (alpha));
        return frame;
    };

    struct Case { const char* what; juce::Image frame; size_t column; bool found; juce::Point<float> tip; };
    const Case cases[] {
        { "alpha 31 is no flame, 32 is", frameWith (756, { { { 132, 3 }, 31 }, { { 133, 7 }, 32 } }), 1, true, { 133.0f, 7.0f } },
        { "the top row wins", frameWith (756, { { { 136, 5 }, 255 }, { { 128, 9 }, 255 } }), 1, true, { 136.0f, 5.0f } },
        { "left to right within a row", frameWith (756, { { { 136, 5 }, 255 }, { { 128, 5 }, 255 } }), 1, true, { 128.0f, 5.0f } },
        { "outside the band", frameWith (756, { { { 127, 5 }, 255 }, { { 137, 5 }, 255 } }), 1, false, {} },
        { "band clamped at the right edge", frameWith (675, { { { 674, 2 }, 255 } }), 7, true, { 674.0f, 2.0f } },
        { "band cut short by a narrow frame", frameWith (40, { { { 39, 2 }, 255 } }), 0, true, { 39.0f, 2.0f } },
        { "column past a narrow frame", frameWith (40, { { { 39, 2 }, 255 } }), 1, false, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto effects = flatEffects();
        // All eight frames are the same, so frame 5 stands for any frame's result.
        effects.cacheLayerTips (1, { c.frame, c.frame, c.frame, c.frame, c.frame, c.frame, c.frame, c.frame });
        const auto& tip = effects.layerTips[1][5][c.column];
        EXPECT_EQ (tip.found, c.found);
        EXPECT_EQ (tip.position, c.tip);
    }

    // An invalid frame keeps the tips it had; the valid ones are searched anew.
    auto effects = flatEffects();
    effects.cacheLayerTips (2, fireFramesWithTipsAt (10, 400));
    auto again = fireFramesWithTipsAt (30, 400);
    // A null image at index 3 must leave frame 3's cached tips at row 10, while frame 4 is
    // searched again and moves to row 30.
    again[3] = juce::Image();
    effects.cacheLayerTips (2, again);
    EXPECT_EQ (effects.layerTips[2][3][4].position.y, 10.0f);
    EXPECT_TRUE (effects.layerTips[2][3][4].found);
    EXPECT_EQ (effects.layerTips[2][4][4].position.y, 30.0f);
}

TEST (SmokeEffectsTest, ExclusionsAreHolesInTheSmokeAndIslandsOfTheUncoveredArea)
{
    auto effects = flatEffects();
    const auto plainSmoke = effects.smokeClip, plainUncovered = effects.uncoveredClip;
    // The smoke clip starts 16 pixels in from the window's edge, and the uncovered clip is its
    // complement: x 10 falls only in the uncovered clip, x 20 only in the smoke clip.
    EXPECT_TRUE (plainSmoke.contains (20.0f, 20.0f));
    EXPECT_FALSE (plainSmoke.contains (10.0f, 20.0f));
    EXPECT_TRUE (plainUncovered.contains (10.0f, 20.0f));
    EXPECT_FALSE (plainUncovered.contains (20.0f, 20.0f));

    // An exclusion without width or height adds nothing.
    effects.exclusions = { juce::Rectangle<float> (100.0f, 100.0f, 0.0f, 50.0f), juce::Rectangle<float> (300.0f, 300.0f, 40.0f, 0.0f) };
    effects.rebuildClips();
    EXPECT_TRUE (effects.smokeClip == plainSmoke);
    EXPECT_TRUE (effects.uncoveredClip == plainUncovered);

    // A pill (exclusion 0) and a rectangle with small rounded corners (exclusion 1).
    effects.exclusions = { juce::Rectangle<float> (100.0f, 100.0f, 200.0f, 40.0f), juce::Rectangle<float> (600.0f, 300.0f, 100.0f, 100.0f) };
    effects.rebuildClips();
    struct Probe { float x, y; bool smoke; };
    // The 200 x 40 exclusion is a pill, so (101, 101) lies outside its rounded end and stays
    // smoke. The square's corners are rounded by only a little, so (600.5, 300.5) is smoke but
    // (601, 350) on its straight side is not.
    const Probe probes[] {
        { 200.0f, 120.0f, false }, { 101.0f, 101.0f, true },   // the pill's corner is round
        { 650.0f, 350.0f, false }, { 601.0f, 350.0f, false }, { 600.5f, 300.5f, true },
        { 400.0f, 400.0f, true },
    };
    for (const auto& p : probes)
    {
        SCOPED_TRACE (testing::Message() << p.x << ", " << p.y);
        EXPECT_EQ (effects.smokeClip.contains (p.x, p.y), p.smoke);
        // At every probe, a point belongs to exactly one of the two clips.
        EXPECT_EQ (effects.uncoveredClip.contains (p.x, p.y), ! p.smoke);
    }
}

TEST (SmokeEffectsTest, OnlyChangesTheOpaqueCoverLeavesVisibleCount)
{
    auto effects = flatEffects();
    effects.exclusions[0] = { 200.0f, 200.0f, 100.0f, 40.0f };
    effects.rebuildClips();

    struct Case { float cover; juce::Rectangle<float> area; bool visible; };
    // Any cover below 1 leaves the stage visible, and so does an empty area at cover 0. Under a
    // full cover, an area is visible only where it reaches past the window's edges or into the
    // exclusion's inside. An area that only touches the exclusion's edge stays hidden, and a
    // zero-width area is hidden.
    const Case cases[] {
        { 0.99f, { 400.0f, 400.0f, 10.0f, 10.0f }, true },
        { 0.0f, {}, true },
        { 1.0f, { 400.0f, 400.0f, 10.0f, 10.0f }, false },
        { 1.0f, { 16.0f, 300.0f, 1416.0f, 470.0f }, false },   // up to the window's edges
        { 1.0f, { 16.0f, 16.0f, 1416.0f, 754.0f }, true },     // the exclusion shows through
        { 1.0f, { 400.0f, 400.0f, 0.0f, 10.0f }, false },
        { 1.0f, { 15.0f, 400.0f, 10.0f, 10.0f }, true },
        { 1.0f, { 400.0f, 765.0f, 10.0f, 10.0f }, true },
        { 1.0f, { 1425.0f, 400.0f, 10.0f, 10.0f }, true },
        { 1.0f, { 290.0f, 230.0f, 20.0f, 20.0f }, true },
        { 1.0f, { 300.0f, 230.0f, 20.0f, 20.0f }, false },   // touches the exclusion's edge only
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.cover << " " << c.area.toString());
        effects.coverAmount = c.cover;
        EXPECT_EQ (effects.underlyingDamageVisible (c.area), c.visible);
    }

    // Without a cover picture nothing is hidden: the stage behind must still be redrawn.
    pv::SmokeEffects noCover ({}, flatImage (260, 236, juce::Colours::white));
    noCover.coverAmount = 1.0f;
    EXPECT_TRUE (noCover.underlyingDamageVisible ({ 400.0f, 400.0f, 10.0f, 10.0f }));
}

} // namespace
