// The fires: the big fire behind a burning character, the small fire on the bass guitar's
// headstock, and the three layers of flame under the stage. Every loop is cyclic (each
// tongue's height and sway run on whole periods of the loop), so the last frame flows into
// the first, and every frame differs from its neighbours so the fire flickers.
#include "artwork/generator/scene/SceneDrawing.h"

#include "scene/FrameTables.h"
#include "scene/SmokeEffects.h"

#include <array>
#include <cmath>
#include <functional>

namespace artgen::scene
{
namespace
{
    namespace pv = panicplatformview;
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    // Each tongue's shape is drawn once per call from the seeded Rng and only its animation angle
    // changes with phase, so a tongue keeps its place, size and timing from frame to frame.
    struct Tongue
    {
        float x;          // base position across the fire, -1 .. 1
        float height;     // relative height
        float width;      // relative width
        float offset;     // phase offset
        int speed;        // whole periods per loop
    };

    // One flame tongue: a curved teardrop from `base` rising `height`, swaying at the tip.
    juce::Path tongue (juce::Point<float> base, float height, float width, float sway, float curl)
    {
        juce::Path p;
        // The tip is shifted sideways by `sway` and up by `height`, because y grows downward. For
        // example, base (100, 200), height 50, width 20 and sway 5 give tip (105, 150), a path
        // from (90, 200) up to the tip and back to (110, 200), closed underneath through (100,
        // 205.6).
        const auto tip = base + juce::Point<float> (sway, -height);
        p.startNewSubPath (base.x - width * 0.5f, base.y);
        p.cubicTo (base.x - width * 0.62f, base.y - height * 0.4f,
                   tip.x - width * 0.28f + curl, base.y - height * 0.72f, tip.x, tip.y);
        p.cubicTo (tip.x + width * 0.22f + curl, base.y - height * 0.62f,
                   base.x + width * 0.66f, base.y - height * 0.42f, base.x + width * 0.5f, base.y);
        // The quadratic dips below the base by 28% of the width, which rounds the tongue's foot
        // instead of cutting it flat.
        p.quadraticTo (base.x, base.y + width * 0.28f, base.x - width * 0.5f, base.y);
        p.closeSubPath();
        return p;
    }

    // A burst of flame tongues around `base`, `size` across, at loop phase `phase` (0 .. 1).
    void drawBlaze (juce::Graphics& g, juce::Point<float> base, float size, float tall, float phase,
                    std::uint64_t seed, int count, float glow)
    {
        // The Rng is reseeded on every call, so every frame draws the same tongues and the same
        // spark offsets, and only `phase` moves them.
        Rng rng (seed);
        std::vector<Tongue> tongues;
        for (int i = 0; i < count; ++i)
        {
            // Tongues are spread over -1 .. 1 at the centres of equal slots, plus jitter. With
            // count 9, slot 0 lands near -0.889 and slot 4 at 0. The height factor 1 - 0.55x²
            // makes the centre tallest: 1 at x = 0, about 0.565 at ±0.889.
            const float x = ((float) i + 0.5f) / (float) count * 2.0f - 1.0f + rng.jitter (0.08f);
            tongues.push_back ({ x, (1.0f - 0.55f * x * x) * rng.range (0.75f, 1.1f), rng.range (0.28f, 0.42f),
                                 rng.nextFloat(), rng.range (1, 2) });
        }

        // Radial glow centred a quarter of the flame height above the base, fading to transparent
        // at 0.62 × size; a glow of 0 skips it.
        if (glow > 0.0f)
        {
            const auto c = base.translated (0.0f, -size * tall * 0.25f);
            g.setGradientFill (juce::ColourGradient (palette::flameOrange.withAlpha (0.45f * glow), c.x, c.y,
                                                     palette::flameRed.withAlpha (0.0f), c.x + size * 0.62f, c.y, true));
            g.fillEllipse (c.x - size * 0.62f, c.y - size * 0.62f, size * 1.24f, size * 1.24f);
        }

        // The three passes are red, orange and yellow at heights 1, 0.72 and 0.42. Each layer's
        // bases also pull inward by 20% and drop by 4% of size per layer, so the hotter colours
        // sit inside and below the outer flame.
        const juce::Colour layers[] { palette::flameRed, palette::flameOrange, palette::flameYellow };
        const float scales[] { 1.0f, 0.72f, 0.42f };
        for (int layer = 0; layer < 3; ++layer)
        {
            for (const auto& t : tongues)
            {
                // Phase runs from 0 towards 1 across the frames and speed is a whole number, so
                // the angle turns whole periods over the loop and the last frame flows into the
                // first.
                const float a = (phase * (float) t.speed + t.offset) * twoPi;
                // The wobble keeps each tongue between about 0.56 and 1.08 of its nominal height.
                const float h = size * tall * t.height * scales[layer] * (0.82f + 0.18f * std::sin (a) + 0.08f * std::sin (2.0f * a + 1.0f));
                const float w = size * t.width * (0.55f + 0.45f * scales[layer]) * (0.92f + 0.08f * std::cos (a));
                // The sway scales with (1 + x): tongues on the left edge barely move and those on
                // the right swing up to twice as far.
                const float sway = size * 0.07f * std::sin (a + 0.8f) * (1.0f + t.x);
                const auto b = base + juce::Point<float> (t.x * size * 0.42f * (1.0f - 0.2f * (float) layer), size * 0.04f * (float) layer);
                const auto path = tongue (b, h, w, sway, size * 0.04f * std::cos (a * 1.5f));
                const auto colour = layers[layer];
                g.setGradientFill (juce::ColourGradient (colour.brighter (0.25f), b.x, b.y,
                                                         colour.withMultipliedAlpha (layer == 0 ? 0.85f : 1.0f), b.x, b.y - h, false));
                g.fillPath (path);
                // Only the outer red layer gets an ember outline. Its width grows with size but
                // never drops below 1 pixel.
                if (layer == 0)
                {
                    g.setColour (palette::ember.withAlpha (0.7f));
                    g.strokePath (path, juce::PathStrokeType (size * 0.008f + 1.0f));
                }
            }
        }

        // Sparks flying up.
        for (int i = 0; i < count / 2; ++i)
        {
            // Each spark's life position runs twice per loop from a random start and wraps with
            // fmod. It rises from 0.7 to 1.3 of the flame height while its radius shrinks and its
            // alpha falls to 0.
            const float t = std::fmod (phase * 2.0f + rng.nextFloat(), 1.0f);
            const float x = base.x + rng.range (-0.35f, 0.35f) * size + std::sin (t * 6.0f + (float) i) * size * 0.04f;
            const float y = base.y - size * tall * (0.7f + 0.6f * t);
            const float r = size * 0.012f * (1.0f - t) + 0.8f;
            g.setColour (palette::flameYellow.withAlpha (1.0f - t));
            g.fillEllipse (x - r, y - r, 2.0f * r, 2.0f * r);
        }
    }

    // Cell rectangles come from pv::atlasCell, so every drawing lands exactly where the stage cuts
    // its frames. The clip keeps overflowing flames out of the neighbouring cells. ScopedSaveState
    // undoes the clip after each cell; without it the clips would intersect and every cell after
    // the first would draw nothing.
    juce::Image drawCells (int width, int height, int columns, int cellW, int cellH, int cells,
                           const std::function<void (juce::Graphics&, juce::Rectangle<float>, int)>& draw)
    {
        auto image = makeCanvas (width, height, true);
        juce::Graphics g (image);
        for (int k = 0; k < cells; ++k)
        {
            const auto cell = pv::atlasCell (k, columns, cellW, cellH);
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (cell);
            draw (g, cell.toFloat(), k);
        }
        return image;
    }

    // A wall of flames along the bottom of a band: the tallest tongues stand on the smoke's
    // tip columns and reach nearly to the top, lower ones crowd between and behind them.
    void drawFlameBand (juce::Graphics& g, juce::Rectangle<float> cell, int frame, float heightShare, std::uint64_t seed)
    {
        // Every band atlas has eight frames, so frame 8 would equal frame 0.
        const float phase = (float) frame / 8.0f;
        const float h = cell.getHeight();
        // The bases sit 8% of the cell height below its bottom. The clip cuts off the rounded
        // feet, and the flames seem to rise from beyond the edge.
        const float bottom = cell.getBottom() + h * 0.08f;
        Rng rng (seed);

        // Glow behind the tongues and a hot bed along the bottom.
        g.setGradientFill (juce::ColourGradient (palette::flameOrange.withAlpha (0.85f), 0.0f, cell.getBottom(),
                                                 palette::flameRed.withAlpha (0.0f), 0.0f, cell.getBottom() - h * 0.6f, false));
        g.fillRect (cell.withTop (cell.getBottom() - h * 0.6f));

        // Most licks use sway 12 and flicker 0.16. The licks on the tip columns override these
        // with 3 and 0.09, so the tallest flames stand steadier.
        struct Lick { float x, tall, width, offset; int speed; float sway = 12.0f; float flicker = 0.16f; };
        std::vector<Lick> back, front;
        for (const int column : pv::SmokeEffects::tipColumns)
            front.push_back ({ (float) column, heightShare, rng.range (70.0f, 92.0f), rng.nextFloat(), rng.range (1, 2), 3.0f, 0.09f });
        // Nine lower fillers start near x = -3, 87 … 717, spaced 90 apart with jitter, at 0.45 to
        // 0.68 of the band's share.
        for (int i = 0; i < 9; ++i)
            front.push_back ({ -3.0f + 90.0f * (float) i + rng.jitter (10.0f), heightShare * rng.range (0.45f, 0.68f), rng.range (60.0f, 80.0f), rng.nextFloat(), rng.range (1, 3) });
        // Twenty-two back licks are scattered from -20 to 776, slightly past both sides of the
        // 756-wide cells the callers use.
        for (int i = 0; i < 22; ++i)
            back.push_back ({ rng.range (-20.0f, 776.0f), heightShare * rng.range (0.5f, 0.85f), rng.range (80.0f, 120.0f), rng.nextFloat(), rng.range (1, 2) });

        const auto drawLicks = [&] (const std::vector<Lick>& licks, juce::Colour outer, juce::Colour inner, float shrink, bool edge)
        {
            for (const auto& l : licks)
            {
                const float a = (phase * (float) l.speed + l.offset) * twoPi;
                // The flicker factor is 1 - f + f·sin a + 0.3f·sin(2a + 0.7). With f = 0.16 it
                // stays within about 0.63 to 1.05; with f = 0.09 it stays within about 0.79 to
                // 1.03.
                const float tall = l.tall * h * shrink * (1.0f - l.flicker + l.flicker * std::sin (a) + 0.3f * l.flicker * std::sin (2.0f * a + 0.7f));
                const float width = l.width * shrink * (0.9f + 0.1f * std::cos (a));
                const auto base = juce::Point<float> (cell.getX() + l.x, bottom);
                const auto path = tongue (base, tall, width, l.sway * std::sin (a + 1.1f), l.sway * 0.5f * std::cos (a * 1.5f));
                g.setGradientFill (juce::ColourGradient (inner, base.x, bottom - tall * 0.15f, outer, base.x, bottom - tall, false));
                g.fillPath (path);
                if (edge)
                {
                    g.setColour (palette::ember.withAlpha (0.55f));
                    g.strokePath (path, juce::PathStrokeType (1.5f));
                }
            }
        };

        // The order matters: back licks go first so the front covers them. The front set is then
        // drawn three times, shrinking by 1, 0.62 and 0.3, so each hotter colour nests inside the
        // last. Only the first front pass is outlined.
        drawLicks (back, palette::ember, palette::flameRed, 1.0f, false);
        drawLicks (front, palette::flameRed, palette::flameOrange, 1.0f, true);
        drawLicks (front, palette::flameOrange, palette::flameYellow, 0.62f, false);
        drawLicks (front, palette::flameYellow, palette::cream, 0.3f, false);
    }
} // namespace

// The name must match exactly. Each atlas's grid, cell size and frame count are fixed here, while
// width and height only size the canvas.
juce::Image drawFireAtlas (const juce::String& name, int width, int height)
{
    if (name == "main_body_fire_atlas.png")
        return drawCells (width, height, 4, 627, 627, 8, [] (juce::Graphics& g, juce::Rectangle<float> cell, int k)
        {
            // Centred on the pivot where the fire attaches (313.5, 377.5), rising high above it.
            const auto base = cell.getPosition() + juce::Point<float> (313.5f, 377.5f + 150.0f);
            // Eight frames at phase k/8, with 9 tongues of size 420 in a 627-pixel cell and full
            // glow. The base sits 150 units below the pivot, so the flames climb past it.
            drawBlaze (g, base, 420.0f, 1.05f, (float) k / 8.0f, 0x51a7e, 9, 1.0f);
        });

    if (name == "small_attachment_fire_atlas.png")
        return drawCells (width, height, 3, 314, 314, 5, [] (juce::Graphics& g, juce::Rectangle<float> cell, int k)
        {
            // Five frames in three columns, so the second row holds two cells. The base sits 22
            // below the pivot, and the tall ratio of 1.3 and glow of 0.8 suit the narrow headstock
            // flame.
            const auto base = cell.getPosition() + juce::Point<float> (166.51515f, 248.39554f + 22.0f);
            drawBlaze (g, base, 150.0f, 1.3f, (float) k / 5.0f, 0x5a11, 5, 0.8f);
        });

    // The three bottom layers share the 4-column, 8-frame, 756-wide grid. They differ only in cell
    // height (112, 188, 400), height share and seed.
    if (name == "bottom_simmer_atlas.png")
        return drawCells (width, height, 4, 756, 112, 8, [] (juce::Graphics& g, juce::Rectangle<float> cell, int k)
                          { drawFlameBand (g, cell, k, 0.9f, 0x5133e4); });
    if (name == "bottom_medium_atlas.png")
        return drawCells (width, height, 4, 756, 188, 8, [] (juce::Graphics& g, juce::Rectangle<float> cell, int k)
                          { drawFlameBand (g, cell, k, 0.92f, 0x3ed1); });
    if (name == "bottom_fire_atlas.png")
        return drawCells (width, height, 4, 756, 400, 8, [] (juce::Graphics& g, juce::Rectangle<float> cell, int k)
                          { drawFlameBand (g, cell, k, 0.94f, 0x1de); });

    // Any other name yields a null juce::Image.
    return {};
}

} // namespace artgen::scene
