// The smoke: the cover that fills the stage window as the mix goes dry, and the single puff
// that rises from the flames.
#include "artwork/generator/scene/SceneDrawing.h"

#include "scene/FrameTables.h"

#include <cmath>
#include <vector>

namespace artgen::scene
{
namespace
{
    namespace pv = panicplatformview;

    // A soft round billow: a radial gradient from `colour` to transparent.
    void billow (juce::Graphics& g, juce::Point<float> c, float r, juce::Colour colour, float alpha)
    {
        juce::ColourGradient gradient (colour.withAlpha (alpha), c.x, c.y, colour.withAlpha (0.0f), c.x + r, c.y, true);
        // A soft shoulder rather than a cone, so overlapping billows do not show rims.
        gradient.addColour (0.45, colour.withAlpha (alpha * 0.75f));
        gradient.addColour (0.75, colour.withAlpha (alpha * 0.28f));
        g.setGradientFill (gradient);
        g.fillEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    }

    // A billow of thick smoke: a soft shaded underside, then a heap of round lobes, each lit
    // towards the upper left, so that overlapping billows read as rolling clouds.
    void heapedBillow (juce::Graphics& g, juce::Point<float> c, float r, juce::Colour body, float alpha)
    {
        billow (g, c.translated (r * 0.12f, r * 0.3f), r * 1.1f, palette::smokeDark.darker (0.2f), 0.3f * alpha);
        const juce::Point<float> lobes[] { { 0.0f, 0.1f }, { -0.42f, 0.05f }, { 0.4f, 0.12f }, { -0.15f, -0.3f }, { 0.22f, -0.25f } };
        for (const auto& lobe : lobes)
        {
            const auto at = c + lobe * r;
            const float size = r * (lobe.y < 0.0f ? 0.62f : 0.7f);
            billow (g, at, size, body, 0.75f * alpha);
            billow (g, at.translated (-size * 0.22f, -size * 0.3f), size * 0.55f, juce::Colour (0xffe6e0d6), 0.22f * alpha);
        }
    }
}

juce::Image drawSmokeImage (const juce::String& name, int width, int height, bool hasAlpha)
{
    if (name == "smoke_puff.png")
    {
        // A soft grey cloud: round lobes along its top, a flatter base, a darker core, all
        // fading out well inside the picture's edges.
        auto image = makeCanvas (width, height, true);
        juce::Graphics g (image);
        Rng rng (seedFor (name));
        const auto centre = image.getBounds().toFloat().getCentre().translated (0.0f, (float) height * 0.04f);
        const float w = (float) width, h = (float) height, unit = juce::jmin (w, h);
        billow (g, centre, unit * 0.34f, palette::smokeDark, 0.45f);
        for (int i = 0; i < 7; ++i)
        {
            const float a = juce::MathConstants<float>::pi * (1.08f + 0.84f * (float) i / 6.0f);
            const auto c = centre + juce::Point<float> (std::cos (a) * w * 0.2f, std::sin (a) * h * 0.16f + rng.jitter (0.02f * h));
            billow (g, c, unit * rng.range (0.17f, 0.22f), palette::smoke.brighter (0.45f), rng.range (0.5f, 0.65f));
        }
        for (int i = 0; i < 4; ++i)
        {
            const auto c = centre + juce::Point<float> ((-0.18f + 0.12f * (float) i) * w, 0.1f * h + rng.jitter (0.02f * h));
            billow (g, c, unit * rng.range (0.15f, 0.19f), palette::smoke, rng.range (0.4f, 0.5f));
        }
        billow (g, centre.translated (-0.07f * w, -0.12f * h), 0.16f * unit, juce::Colours::white, 0.35f);
        return image;
    }

    if (name == "smoke_cover_atlas.png")
    {
        // Sixteen frames of 708 x 377 (shown doubled over the stage window) that the stage plays
        // as an endless loop. The same thick smoke in every frame: billows rise and drift left
        // over one turn of the loop, swelling as they go, each fading in and out again, with
        // their turns spread evenly so that as many are fading in as out. The field wraps at the
        // cell's edges, so the density is even everywhere, and frame 15 flows into frame 0.
        auto image = makeCanvas (width, height, hasAlpha);
        juce::Graphics g (image);

        struct Billow
        {
            juce::Point<float> start;   // share of the cell
            juce::Point<float> travel;  // share of the cell, over one turn
            float radius;               // share of the cell width
            float shade;
            float turn;                 // where in its turn the billow is at frame 0
        };

        Rng rng (seedFor (name));
        constexpr int billowCount = 120;
        std::vector<Billow> billows;
        for (int i = 0; i < billowCount; ++i)
            billows.push_back ({ { rng.nextFloat(), rng.nextFloat() },
                                 { rng.range (-0.09f, -0.04f), rng.range (-0.2f, -0.12f) },
                                 rng.range (0.08f, 0.15f), rng.nextFloat(),
                                 // Stratified, so every frame holds billows at every stage of their turn.
                                 std::fmod (((float) i + rng.nextFloat()) / (float) billowCount * 7.0f, 1.0f) });

        for (int k = 0; k < 16; ++k)
        {
            const auto cell = pv::atlasCell (k, 4, 708, 377).toFloat();
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (cell.toNearestInt());
            g.setGradientFill (juce::ColourGradient (palette::smoke.darker (0.12f), cell.getX(), cell.getY(),
                                                     palette::smoke.darker (0.3f), cell.getX(), cell.getBottom(), false));
            g.fillRect (cell);

            for (const auto& b : billows)
            {
                const float u = std::fmod (b.turn + (float) k / 16.0f, 1.0f);
                const float presence = std::sin (juce::MathConstants<float>::pi * u);
                const auto at = b.start + b.travel * u;
                const float r = b.radius * cell.getWidth() * (0.8f + 0.4f * u);
                const auto colour = juce::Colour (0xffb4aea5).interpolatedWith (palette::smokeDark, b.shade);
                const juce::Point<float> centre (cell.getX() + (at.x - std::floor (at.x)) * cell.getWidth(),
                                                 cell.getY() + (at.y - std::floor (at.y)) * cell.getHeight());

                // The copies one cell away carry the billow across the wrapped edges.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        const auto c = centre + juce::Point<float> ((float) dx * cell.getWidth(), (float) dy * cell.getHeight());
                        if (! cell.intersects (juce::Rectangle<float> (c.x - r, c.y - r, 2.0f * r, 2.0f * r)))
                            continue;
                        heapedBillow (g, c, r, colour, 0.7f * presence);
                    }
            }
        }
        return image;
    }

    return {};
}

} // namespace artgen::scene
