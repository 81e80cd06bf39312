// The smoke: the cover that fills the stage window as the mix goes dry, and the single puff
// that rises from the flames.
#include "artwork/generator/scene/SceneDrawing.h"

#include "scene/FrameTables.h"

#include <cmath>

namespace artgen::scene
{
namespace
{
    namespace pv = panicplatformview;
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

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
        // Sixteen frames of 708 x 377 (shown doubled over the stage window): from a thin haze
        // through gathering billows to a full cover of thick smoke, drifting as it thickens.
        auto image = makeCanvas (width, height, hasAlpha);
        juce::Graphics g (image);
        for (int k = 0; k < 16; ++k)
        {
            const auto cell = pv::atlasCell (k, 4, 708, 377).toFloat();
            const float density = (float) k / 15.0f;
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (cell.toNearestInt());
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd8d2c8).interpolatedWith (palette::smoke, density),
                                                     cell.getX(), cell.getY(),
                                                     juce::Colour (0xffcfc8bc).interpolatedWith (palette::smokeDark, density),
                                                     cell.getX(), cell.getBottom(), false));
            g.fillRect (cell);

            Rng rng (0x5e0c);
            const int billows = 90;
            for (int i = 0; i < billows; ++i)
            {
                const float x0 = rng.range (-0.1f, 1.1f), y0 = rng.range (-0.1f, 1.1f);
                const float r0 = rng.range (0.1f, 0.22f);
                const float shade = rng.nextFloat();
                // Billows appear in turn as the cover thickens, and drift up and to the left.
                const float appear = (float) i / (float) billows;
                const float presence = juce::jlimit (0.0f, 1.0f, (density * 1.15f - appear) * 4.0f);
                if (presence <= 0.0f)
                    continue;
                const auto c = cell.getPosition() + juce::Point<float> ((x0 - 0.05f * density) * cell.getWidth(),
                                                                        (y0 - 0.06f * density) * cell.getHeight());
                const float r = r0 * cell.getWidth() * (0.7f + 0.3f * presence);
                const auto colour = juce::Colour (0xffbdb6ab).interpolatedWith (palette::smokeDark, shade * (0.4f + 0.5f * density));
                billow (g, c, r, colour, 0.6f * presence);
                billow (g, c.translated (-r * 0.2f, -r * 0.28f), r * 0.7f, juce::Colour (0xffe8e2d8), 0.16f * presence);
            }
        }
        return image;
    }

    return {};
}

} // namespace artgen::scene
