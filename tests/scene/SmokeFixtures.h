#pragma once

// Small pictures that make the smoke's rules visible: flat-colour puffs, a cover atlas of 16
// distinct flat cells, and bottom-fire frames with one flame tip per column at a known row.

#include "scene/FrameTables.h"
#include "scene/SmokeEffects.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <array>

namespace smokefixtures
{
namespace pv = panicplatformview;

/** One step of the stage's clock, in milliseconds. */
inline constexpr double step = 1000.0 / 12.0;

inline juce::Image flatImage (int width, int height, juce::Colour colour, juce::Image::PixelFormat format = juce::Image::ARGB)
{
    juce::Image image (format, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}

/** The colour of cover cell k: every cell differs from every other. */
inline juce::Colour coverCellColour (size_t k)
{
    return juce::Colour ((juce::uint8) (20 + 14 * k), (juce::uint8) (230 - 12 * k), (juce::uint8) (40 + 9 * (k % 5)));
}

/** An RGB cover atlas of the real size whose 16 cells are each one flat colour but for a
    white last column and last row, which show where the cell's edges land. */
inline juce::Image flatCoverAtlas()
{
    juce::Image atlas (juce::Image::RGB, 2848, 1524, true);
    for (size_t k = 0; k < 16; ++k)
    {
        const auto cell = pv::atlasCell ((int) k, 4, 708, 377);
        atlas.clear (cell, juce::Colours::white);
        atlas.clear (cell.withTrimmedRight (1).withTrimmedBottom (1), coverCellColour (k));
    }
    return atlas;
}

/** Bottom-fire frames of `height` rows, transparent but for a 3-pixel flame at every tip
    column from `tipRow` down to the bottom. */
inline std::array<juce::Image, 8> fireFramesWithTipsAt (int tipRow, int height = 112)
{
    std::array<juce::Image, 8> frames;
    for (auto& frame : frames)
    {
        frame = juce::Image (juce::Image::ARGB, 756, height, true);
        for (int column : pv::SmokeEffects::tipColumns)
            frame.clear ({ column - 1, tipRow, 3, height - tipRow }, juce::Colours::orange);
    }
    return frames;
}

/** Effects with a flat white 260 x 236 puff, the flat cover atlas and no flame tips. */
inline pv::SmokeEffects flatEffects (juce::int64 seed = 1)
{
    pv::SmokeEffects effects (flatCoverAtlas(), flatImage (260, 236, juce::Colours::white));
    effects.random.setSeed (seed);
    return effects;
}

/** A live puff with round numbers. */
inline pv::SmokeEffects::SmokePuff livePuff (juce::Point<float> origin, double birth, double life = 1000.0)
{
    pv::SmokeEffects::SmokePuff puff;
    puff.active = true;
    puff.origin = origin;
    puff.birthMilliseconds = birth;
    puff.lifeMilliseconds = life;
    puff.baseWidth = 52.0f;
    puff.driftX = 100.0f;
    puff.rise = 160.0f;
    return puff;
}

/** Rectangles equal but for float rounding (clipping recomputes widths from right edges). */
inline void expectSameArea (juce::Rectangle<float> actual, juce::Rectangle<float> expected)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), 1e-3) << actual.toString();
    EXPECT_NEAR (actual.getY(), expected.getY(), 1e-3) << actual.toString();
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 1e-3) << actual.toString();
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 1e-3) << actual.toString();
}

} // namespace smokefixtures
