// The Serious appearance's images (the dark panel with its four knob wells, the header
// byline, the details pane's panel) and the four images nothing draws, in the same dress.
#include "artwork/generator/EditorArt.h"
#include "artwork/generator/Layout.h"
#include "artwork/generator/Style.h"

#include <cmath>

namespace artgen
{

namespace
{
    namespace pal = palette;

    const juce::Colour wellShadow { 0xff0c0e0f };
    constexpr float seriousGrain = 0.012f;
    const juce::Colour knobTop    { 0xff1b1f21 };

    // The Serious panel without anything on it; the byline image is cut from the same paint
    // so that it sits on the panel without a seam.
    void paintSeriousSurface (juce::Graphics& g, juce::Rectangle<float> area)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2b3134), 0.0f, 0.0f,
                                                 juce::Colour (0xff1c2124), 0.0f, 1086.0f, false));
        g.fillRect (area);
    }

    void paintKnobWell (juce::Graphics& g, juce::Point<float> c)
    {
        // A recess round the knob, its shadow, and the knob's flat top of radius 101 that the
        // grip ring (drawn live) leaves visible.
        auto well = juce::Rectangle<float> (272.0f, 264.0f).withCentre (c.translated (0.0f, 4.0f));
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff111416), well.getX(), well.getY(),
                                                 juce::Colour (0xff363d40), well.getRight(), well.getBottom(), false));
        g.fillEllipse (well);
        g.setColour (juce::Colour (0xff454c4f));
        g.drawEllipse (well, 1.5f);

        g.setColour (wellShadow.withAlpha (0.8f));
        g.fillEllipse (juce::Rectangle<float> (236.0f, 232.0f).withCentre (c.translated (4.0f, 9.0f)));

        auto r = layout::seriousKnobFlatRadius + 2.0f;
        auto top = juce::Rectangle<float> (r * 2.0f, r * 2.0f).withCentre (c);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2f31), top.getX(), top.getY(),
                                                 juce::Colour (0xff141719), top.getRight(), top.getBottom(), false));
        g.fillEllipse (top);

        // Fine turned rings on the flat top.
        for (float rr = 12.0f; rr < r - 4.0f; rr += 7.0f)
        {
            g.setColour (juce::Colours::white.withAlpha (0.025f));
            g.drawEllipse (juce::Rectangle<float> (rr * 2.0f, rr * 2.0f).withCentre (c), 1.0f);
        }

        g.setColour (juce::Colours::white.withAlpha (0.03f));
        g.fillEllipse (juce::Rectangle<float> (14.0f, 14.0f).withCentre (c));

        // The chamfer round the flat top, mostly hidden under the grip.
        g.setColour (juce::Colour (0xff5a6265));
        g.drawEllipse (juce::Rectangle<float> (r * 2.0f - 1.0f, r * 2.0f - 1.0f).withCentre (c), 2.0f);
    }

    void paintReadoutWindow (juce::Graphics& g, juce::Rectangle<float> r)
    {
        g.setColour (juce::Colour (0xff101315));
        g.fillRoundedRectangle (r, 5.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.5f), 0.0f, r.getY(),
                                                 juce::Colours::transparentBlack, 0.0f, r.getY() + 14.0f, false));
        g.fillRoundedRectangle (r, 5.0f);
        g.setColour (juce::Colour (0xff4a5154));
        g.drawRoundedRectangle (r.expanded (1.0f), 6.0f, 1.5f);
    }

    // The Serious Bypass and DETAILS buttons are part of the panel: the live controls draw
    // only their hover and lit marks over it. The face and outline are those of the panel's
    // other buttons, drawn by the editor.
    void paintDarkButton (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& label)
    {
        auto face = r.reduced (1.5f);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRoundedRectangle (face.translated (0.0f, 2.0f), 3.0f);
        g.setColour (juce::Colour (0xff343a3d));
        g.fillRoundedRectangle (face, 3.0f);
        g.setColour (juce::Colour (0xff73797a));
        g.drawRoundedRectangle (face, 3.0f, 1.5f);
        drawLettering (g, label, r, 20.0f, 3.0f, pal::seriousInk, juce::Justification::centred, 0.0f, 0.2f);
    }

    juce::Image paintSeriousPanel()
    {
        auto image = makeCanvas (1448, 1086, true);
        juce::Graphics g (image);
        paintSeriousSurface (g, image.getBounds().toFloat());

        // A lighter deck behind the four knobs.
        auto deck = juce::Rectangle<float> (50.0f, 300.0f, 1348.0f, 500.0f);
        g.setColour (juce::Colour (0xff2f3639));
        g.fillRoundedRectangle (deck, 18.0f);
        g.setColour (juce::Colour (0xff3d4447));
        g.drawRoundedRectangle (deck, 18.0f, 1.5f);
        g.setColour (juce::Colour (0xff181c1e));
        g.drawRoundedRectangle (deck.translated (0.0f, 2.0f), 18.0f, 1.0f);

        const char* names[] = { "SATURATION", "TILT", "OUTPUT", "MIX" };

        for (size_t k = 0; k < layout::seriousFaceCentres.size(); ++k)
        {
            auto c = layout::seriousFaceCentres[k];
            paintKnobWell (g, c);
            drawLettering (g, names[k], { c.x - 150.0f, 326.0f, 300.0f, 30.0f }, 19.0f, 2.6f,
                           pal::seriousInk.withAlpha (0.62f), juce::Justification::centred, 0.0f, 0.3f);
        }

        for (auto& r : layout::seriousReadouts)
            paintReadoutWindow (g, r);

        // Tick dots at the ends of each knob's travel, beside the range labels.
        for (size_t i = 0; i < layout::seriousRangeCentreXs.size(); ++i)
        {
            g.setColour (pal::seriousInk.withAlpha (0.35f));
            auto x = layout::seriousRangeCentreXs[i];
            g.fillEllipse (x - 2.5f, layout::seriousRangeCentreY - 28.0f, 5.0f, 5.0f);
        }

        // A rule under the header.
        g.setColour (juce::Colour (0xff3d4447));
        g.fillRect (74.0f, 214.0f, 1300.0f, 1.5f);
        g.setColour (juce::Colour (0xff14181a));
        g.fillRect (74.0f, 215.5f, 1300.0f, 1.0f);

        // The title beside the amber bar; the byline goes below it.
        drawLettering (g, "CALDERINE", { 98.0f, 82.0f, 600.0f, 46.0f }, 40.0f, 5.0f, pal::seriousInk,
                       juce::Justification::centredLeft, 0.0f, 0.28f);

        paintDarkButton (g, layout::seriousBypass, "BYPASS");
        paintDarkButton (g, layout::seriousDetails, "DETAILS");

        // Screws in the corners.
        for (auto c : { juce::Point<float> (24.0f, 24.0f), juce::Point<float> (1424.0f, 24.0f),
                        juce::Point<float> (24.0f, 1062.0f), juce::Point<float> (1424.0f, 1062.0f) })
        {
            auto r = juce::Rectangle<float> (14.0f, 14.0f).withCentre (c);
            g.setColour (juce::Colour (0xff3a4144));
            g.fillEllipse (r);
            g.setColour (juce::Colour (0xff121516));
            g.drawLine (r.getX() + 3.0f, c.y, r.getRight() - 3.0f, c.y, 1.6f);
        }

        paperGrain (image, image.getBounds(), seedFor ("serious grain"), seriousGrain);
        return image;
    }

    juce::Image seriousSurfaceCut (juce::Rectangle<int> area)
    {
        auto image = makeCanvas (area.getWidth(), area.getHeight(), true);
        juce::Graphics g (image);
        g.setOrigin (-area.getPosition());
        paintSeriousSurface (g, area.toFloat());
        return image;
    }
}

juce::Image drawSeriousBackdrop()
{
    return paintSeriousPanel().convertedToFormat (juce::Image::RGB);
}

juce::Image drawHeaderByline()
{
    auto image = seriousSurfaceCut (layout::seriousByline);
    paperGrain (image, image.getBounds(), seedFor ("serious grain"), seriousGrain, layout::seriousByline.getPosition());
    juce::Graphics g (image);
    drawLettering (g, "by TARNWICK", image.getBounds().toFloat().withTrimmedLeft (2.0f), 20.0f, 2.6f,
                   pal::seriousInk.withAlpha (0.7f), juce::Justification::centredLeft, 0.0f, 0.3f);
    return image.convertedToFormat (juce::Image::RGB);
}

juce::Image drawDetailsPanel()
{
    // Stretched over the 576 x 700 pane in Serious: a dark card with rounded corners.
    auto image = makeCanvas (508, 628, true);
    juce::Graphics g (image);
    auto r = image.getBounds().toFloat().reduced (2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillRoundedRectangle (r.translated (1.0f, 2.0f), 12.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a3033), 0.0f, r.getY(),
                                             juce::Colour (0xff1d2124), 0.0f, r.getBottom(), false));
    g.fillRoundedRectangle (r, 12.0f);
    g.setColour (juce::Colour (0xff4b5255));
    g.drawRoundedRectangle (r, 12.0f, 1.5f);
    g.setColour (pal::seriousAmber);
    g.fillRect (r.getX() + 14.0f, 24.0f, 4.0f, 36.0f);
    paperGrain (image, image.getBounds(), seedFor ("details panel"), 0.01f);
    return image;
}

juce::Image drawDetailsTexture()
{
    auto image = makeCanvas (508, 214, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff22282b));
    Rng rng (seedFor ("details texture"));

    for (int y = 0; y < image.getHeight(); y += 2)
    {
        g.setColour (juce::Colours::white.withAlpha (rng.range (0.0f, 0.03f)));
        g.fillRect (0, y, image.getWidth(), 1);
    }

    paperGrain (image, image.getBounds(), seedFor ("details texture grain"), 0.015f);
    return image.convertedToFormat (juce::Image::RGB);
}

juce::Image drawButtonPlate (juce::Rectangle<int> place, const juce::String& label)
{
    // The button as the panel shows it at its place.
    auto image = seriousSurfaceCut (place);
    paperGrain (image, image.getBounds(), seedFor ("serious grain"), seriousGrain, place.getPosition());
    juce::Graphics g (image);
    paintDarkButton (g, image.getBounds().toFloat(), label);
    return image.convertedToFormat (juce::Image::RGB);
}

juce::Image drawReadoutBezel()
{
    auto image = makeCanvas (166, 66, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff242a2d));
    paintReadoutWindow (g, image.getBounds().toFloat().reduced (3.0f));
    return image.convertedToFormat (juce::Image::RGB);
}

} // namespace artgen
