// What the smoke asks to redraw and what it draws: the damage of puffs and cover frames, the
// pixels of a puff and of the cover, on flat-colour fixtures painted into plain images.
#include "SmokeFixtures.h"

#include "scene/DesignAreas.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace smokefixtures;
using pv::SmokeEffects;

const juce::Rectangle<float> window { 16.0f, 16.0f, 1416.0f, 754.0f };

/** Effects with a running schedule whose next attempt never comes, and an invisible cover. */
SmokeEffects quietEffects (juce::Image puff = flatImage (260, 236, juce::Colours::white))
{
    SmokeEffects effects (flatCoverAtlas(), std::move (puff));
    effects.puffScheduleStarted = true;
    effects.nextPuffMilliseconds = 1e12;
    effects.coverAmount = 0.0f;
    return effects;
}

/** The design canvas, black, with the smoke's painting on it. */
juce::Image canvas()
{
    return juce::Image (juce::Image::RGB, 1448, 1086, true);
}

int green (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getGreen();
}

TEST (SmokeEffectsPaintingTest, OnlyPuffsThatChangedStepAreRedrawn)
{
    auto effects = quietEffects();
    // Both puffs step on the stage's step grid; slot 1 lives 1050 ms, so it ends within a step.
    // Slot 0 sits at the window's left edge, so its damage is clipped there.
    effects.puffs[0] = livePuff ({ 30.0f, 500.0f }, 0.0, 1200.0);
    effects.puffs[1] = livePuff ({ 900.0f, 500.0f }, 40.0, 1050.0);

    EXPECT_TRUE (effects.update (50.0, 2.0f, 0, true).isEmpty());

    auto before = effects.puffBounds (0).getUnion (effects.puffBounds (1));
    auto damage = effects.update (84.0, 2.0f, 0, true);
    EXPECT_EQ (effects.puffs[0].frame, 1u);
    EXPECT_EQ (effects.puffs[1].frame, 1u);
    expectSameArea (damage, pv::clipToStageWindow (before.getUnion (effects.puffBounds (0)).getUnion (effects.puffBounds (1))));
    EXPECT_EQ (damage.getX(), 16.0f);

    EXPECT_TRUE (effects.update (130.0, 2.0f, 0, true).isEmpty());

    // Slot 1 reaches the end of its life between two steps: only its last bounds are redrawn.
    effects.update (1085.0, 2.0f, 0, true);
    const auto lastBounds = effects.puffBounds (1);
    damage = effects.update (1090.0, 2.0f, 0, true);
    EXPECT_FALSE (effects.puffs[1].active);
    EXPECT_TRUE (effects.puffs[0].active);
    expectSameArea (damage, lastBounds);
}

TEST (SmokeEffectsPaintingTest, PuffStepsOncePerStageStepHoweverLateTheUpdatesCome)
{
    // The animation timer lands just after each step boundary, a little late by a varying
    // amount. Born on one such update, a puff must show the next step at every later one,
    // never holding a step and jumping two.
    auto effects = quietEffects();
    effects.puffs[0] = livePuff ({ 700.0f, 500.0f }, 0.0, 1300.0);
    const double lateness[] { 3.0, 1.0, 2.5, 0.2, 4.0, 0.0, 1.5, 3.9, 0.7, 2.0, 0.1, 3.3 };
    const auto birth = 10.0 * step + 2.0;
    effects.puffs[0].birthMilliseconds = birth;
    for (size_t k = 1; k < std::size (lateness); ++k)
    {
        effects.update ((10.0 + (double) k) * step + lateness[k], 2.0f, 0, true);
        EXPECT_EQ (effects.puffs[0].frame, k);
    }
}

TEST (SmokeEffectsPaintingTest, CoverLoopsOnTheStageClockAndDamagesTheWindowOnlyWhenShown)
{
    struct Case { double t; size_t offset; float cover; size_t frame; bool windowDamaged; };
    const auto lateFrame = (size_t) std::fmod (std::floor (1e300 / step), 16.0);
    const Case cases[] {
        { 1.0, 2, 0.3f, 2, false },                  // the frame already shown
        { step + 1.0, 2, 0.3f, 3, true },
        { 13.0 * step + 1.0, 5, 0.3f, 2, true },     // wraps after 16 frames
        { 13.0 * step + 1.0, 5, 0.0f, 2, false },    // an invisible cover changes frames quietly
        { -40.0, 9, 1.0f, 9, false },                // a time before 0 counts as 0
        { 1e300, 3, 0.5f, (lateFrame + 3) % 16, lateFrame != 0 },   // late times do not overflow
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.t);
        auto effects = quietEffects();
        effects.coverAmount = c.cover;
        effects.coverFrameOffset = c.offset;
        effects.coverFrame = c.offset;
        const auto damage = effects.update (c.t, 2.0f, 0, true);
        EXPECT_EQ (effects.coverFrame, c.frame);
        EXPECT_EQ (damage, c.windowDamaged ? window : juce::Rectangle<float>());
    }
}

TEST (SmokeEffectsPaintingTest, AnOpaqueCoverHidesThePuffs)
{
    for (const float cover : { 1.0f, 0.5f })
    {
        SCOPED_TRACE (cover);
        auto effects = quietEffects();
        effects.coverAmount = cover;
        effects.puffs[0] = livePuff ({ 700.0f, 500.0f }, 40.0, 1050.0);

        effects.update (600.0, 2.0f, 0, true);
        const auto centre = effects.puffBounds (0).getCentre().toInt();
        auto image = canvas();
        {
            juce::Graphics g (image);
            effects.paint (g, {});
        }
        EXPECT_EQ (green (image, centre.x, centre.y) > 0, cover < 1.0f);

        // The puff ends between two steps while the cover keeps its frame (1083.3 to 1166.7 ms).
        effects.update (1085.0, 2.0f, 0, true);
        const auto lastBounds = effects.puffBounds (0);
        const auto damage = effects.update (1090.0, 2.0f, 0, true);
        EXPECT_FALSE (effects.puffs[0].active);
        if (cover >= 1.0f)
        {
            EXPECT_TRUE (damage.isEmpty());
        }
        else
        {
            expectSameArea (damage, lastBounds);
        }
    }
}

TEST (SmokeEffectsPaintingTest, PuffFillsExactlyItsBoundsAtItsOpacity)
{
    // A flat white 100 x 100 puff: base width 48 at saturation 0 is 48 wide at birth; halfway
    // (frame 6 of a 1000 ms life) it is 54 x 54, centred 50 left and 80 above its origin.
    auto effects = quietEffects (flatImage (100, 100, juce::Colours::white));
    effects.setDisplayedSaturation (0.0);
    effects.puffs[0] = livePuff ({ 500.0f, 400.0f }, 0.0);
    effects.puffs[0].baseWidth = 48.0f;
    effects.puffs[0].frame = 6;
    expectSameArea (effects.puffBounds (0), { 423.0f, 293.0f, 54.0f, 54.0f });

    auto image = canvas();
    {
        juce::Graphics g (image);
        effects.paint (g, {});
    }
    const int expected = juce::roundToInt (0.45f * 255.0f);
    int wrongInside = 0, paintedOutside = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const bool inside = x >= 423 && x < 477 && y >= 293 && y < 347;
            const int value = green (image, x, y);
            wrongInside += inside && std::abs (value - expected) > 2 ? 1 : 0;
            paintedOutside += ! inside && value != 0 ? 1 : 0;
        }
    EXPECT_EQ (wrongInside, 0);
    EXPECT_EQ (paintedOutside, 0);
}

TEST (SmokeEffectsPaintingTest, PuffFadesInFastAndOutSlowlyAndGoesWhenItsLifeIsOver)
{
    // A 1000 ms puff: 0.45 min (p / 0.12, (1 - p) / 0.45) at p = frame / 12; frame 0 is not drawn.
    auto effects = quietEffects();
    effects.puffs[0] = livePuff ({ 700.0f, 500.0f }, 0.0);
    struct Case { int frame; float opacity; };
    const Case cases[] { { 0, 0.0f }, { 1, 0.3125f }, { 2, 0.45f }, { 6, 0.45f }, { 7, 0.4167f },
                         { 9, 0.25f }, { 10, 0.1667f }, { 11, 0.0833f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frame);
        EXPECT_TRUE (effects.puffs[0].active);
        effects.update (c.frame * step + 1.0, 2.0f, 0, true);
        ASSERT_EQ (effects.puffs[0].frame, (size_t) c.frame);

        auto image = canvas();
        {
            juce::Graphics g (image);
            effects.paint (g, {});
        }
        const auto centre = effects.puffBounds (0).getCentre().toInt();
        EXPECT_NEAR (green (image, centre.x, centre.y), c.opacity * 255.0f, 2.0);
    }

    effects.update (999.9, 2.0f, 0, true);
    EXPECT_TRUE (effects.puffs[0].active);
    effects.update (1000.0, 2.0f, 0, true);
    EXPECT_FALSE (effects.puffs[0].active);
}

TEST (SmokeEffectsPaintingTest, CoverFillsExactlyTheWindowWithItsCurrentCell)
{
    struct Case { size_t frame; float cover; };
    for (const Case c : { Case { 0, 1.0f }, Case { 5, 1.0f }, Case { 15, 0.5f } })
    {
        SCOPED_TRACE (c.frame);
        auto effects = quietEffects();
        effects.coverFrame = c.frame;
        effects.coverAmount = c.cover;
        effects.exclusions[1] = { 200.0f, 200.0f, 100.0f, 40.0f };
        effects.rebuildClips();

        auto image = canvas();
        {
            juce::Graphics g (image);
            effects.paintCoverOnly (g, {});
        }
        const auto cell = coverCellColour (c.frame);
        int wrong = 0;
        for (int y = 0; y < image.getHeight(); y += 3)
            for (int x = 0; x < image.getWidth(); x += 3)
            {
                const bool covered = juce::Rectangle<int> (16, 16, 1410, 748).contains (x, y) && ! juce::Rectangle<int> (198, 198, 104, 44).contains (x, y);
                const bool hole = juce::Rectangle<int> (204, 204, 92, 32).contains (x, y);
                const auto colour = image.getPixelAt (x, y);
                if (covered)
                    wrong += std::abs (colour.getRed() - c.cover * cell.getRed()) > 2 || std::abs (colour.getGreen() - c.cover * cell.getGreen()) > 2 ? 1 : 0;
                else if (hole || ! window.expanded (1.0f).contains ((float) x, (float) y))
                    wrong += colour.getGreen() != 0 || colour.getRed() != 0 ? 1 : 0;
            }
        EXPECT_EQ (wrong, 0);
        // The cell's white last column and row land on the window's last design column and row.
        const int white = juce::roundToInt (c.cover * 255.0f);
        EXPECT_NEAR (image.getPixelAt (1431, 400).getGreen(), white, 2);
        EXPECT_NEAR (image.getPixelAt (700, 769).getGreen(), white, 2);
        EXPECT_NEAR (image.getPixelAt (16, 16).getGreen(), c.cover * cell.getGreen(), 2);
        EXPECT_EQ (image.getPixelAt (15, 16).getGreen(), 0);
        EXPECT_EQ (image.getPixelAt (1432, 769).getGreen(), 0);
        EXPECT_EQ (image.getPixelAt (16, 770).getGreen(), 0);
    }

    // No cover, or no picture for the frame: nothing at all.
    auto effects = quietEffects();
    auto noPicture = SmokeEffects ({}, flatImage (260, 236, juce::Colours::white));
    noPicture.coverAmount = 1.0f;
    for (const auto* e : { &effects, &noPicture })
    {
        auto image = canvas();
        {
            juce::Graphics g (image);
            e->paintCoverOnly (g, {});
        }
        EXPECT_EQ (image.getPixelAt (700, 400).getGreen(), 0);
    }
}

} // namespace
