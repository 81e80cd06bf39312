// The bass guitar: a teal double-cutaway body with the face on its pickguard, a long neck
// leaning to the right and a four-peg headstock at its top.
#include "artwork/generator/scene/Characters.h"

#include <cmath>

namespace artgen::scene
{
namespace
{
    const juce::Colour bodyColour { 0xff2f8f8a };
    const juce::Colour neckColour { 0xffc99155 };
    const juce::Colour headstockColour { 0xff3a2418 };

    // Neck ends as offsets from the body centre: the top is 90 units right of and 138 units above
    // the base, so the neck leans right.
    const juce::Point<float> neckBase { 6.0f, bassGuitarBodyY - 58.0f };
    const juce::Point<float> neckTop { 96.0f, bassGuitarBodyY - 196.0f };

    Limbs limbsFor()
    {
        // The body's horns sit unevenly, so its right shoulder is a little lower.
        auto l = mirroredLimbs ({ 24.0f, bassGuitarBodyY + 58.0f }, { 58.0f, bassGuitarBodyY - 18.0f },
                                78.0f, 7.0f, 6.5f, 18.0f, 23.0f, juce::Colour (0xff8e2a6a));
        l.shoulderRight = { 56.0f, bassGuitarBodyY - 14.0f };
        return l;
    }

    juce::Path bodyShape()
    {
        // Offset double cutaway: two horns on top, a round bottom.
        const float cy = bassGuitarBodyY;
        juce::Path p;
        p.startNewSubPath (0.0f, cy + 66.0f);
        p.cubicTo (52.0f, cy + 68.0f, 70.0f, cy + 30.0f, 58.0f, cy + 2.0f);
        p.cubicTo (50.0f, cy - 16.0f, 62.0f, cy - 36.0f, 54.0f, cy - 62.0f);
        p.cubicTo (46.0f, cy - 76.0f, 30.0f, cy - 62.0f, 22.0f, cy - 46.0f);
        p.cubicTo (14.0f, cy - 38.0f, -8.0f, cy - 40.0f, -16.0f, cy - 48.0f);
        p.cubicTo (-28.0f, cy - 70.0f, -50.0f, cy - 80.0f, -58.0f, cy - 58.0f);
        p.cubicTo (-64.0f, cy - 40.0f, -56.0f, cy - 18.0f, -62.0f, cy + 4.0f);
        p.cubicTo (-72.0f, cy + 36.0f, -50.0f, cy + 68.0f, 0.0f, cy + 66.0f);
        p.closeSubPath();
        return p;
    }
}

Pose bassGuitarPose() { return standingPose (30.0f, 0.35f, 0.3f); }

void drawBassGuitar (juce::Graphics& g, const Pose& pose, const Extras& extras)
{
    const auto limbs = limbsFor();
    const juce::Point<float> c (0.0f, bassGuitarBodyY);

    juce::Graphics::ScopedSaveState state (g);
    drawLegsAndPose (g, pose, limbs, c);

    // Neck, frets and headstock.
    const auto along = (neckTop - neckBase) / neckBase.getDistanceFrom (neckTop);
    // along is the unit vector up the neck and across is perpendicular to it; the neck tapers from
    // 20 units wide at the base to 16 at the top.
    const auto across = juce::Point<float> (-along.y, along.x);
    juce::Path neck;
    neck.startNewSubPath (neckBase + across * 10.0f);
    neck.lineTo (neckTop + across * 8.0f);
    neck.lineTo (neckTop - across * 8.0f);
    neck.lineTo (neckBase - across * 10.0f);
    neck.closeSubPath();
    fillShaded (g, neck, neckColour, 0.2f);
    g.setColour (palette::ink);
    for (int f = 1; f < 9; ++f)
    {
        // Each fret gap is 0.86 of the one before: the first fret sits at 0.14 of the neck and the
        // eighth at about 0.70, so frets crowd towards the headstock.
        const float t = 1.0f - std::pow (0.86f, (float) f) * 1.0f;
        const auto at = neckBase + (neckTop - neckBase) * t;
        // Fret lines are 17 units long, wider than the neck, and the outline stroked next covers
        // their ends.
        g.drawLine (juce::Line<float> (at + across * 8.5f, at - across * 8.5f), 1.3f);
    }
    g.strokePath (neck, juce::PathStrokeType (characterInk));

    juce::Path headstock;
    const auto h0 = neckTop;
    // The headstock runs 52 units on from the neck top, widening from 9 units each side to 14 and
    // 10 at its far end.
    const auto h1 = neckTop + along * 52.0f;
    headstock.startNewSubPath (h0 + across * 9.0f);
    headstock.quadraticTo (h0 + along * 20.0f + across * 20.0f, h1 + across * 14.0f);
    headstock.quadraticTo (h1 + along * 10.0f, h1 - across * 10.0f);
    headstock.quadraticTo (h0 + along * 26.0f - across * 16.0f, h0 - across * 9.0f);
    headstock.closeSubPath();
    cartoonShape (g, headstock, headstockColour, characterInk, 0.3f, 0.0f);
    for (int k = 0; k < 4; ++k)
    {
        // Pegs are 11 units apart along the headstock, alternating between sides at 15 and 13
        // units out and pushed 10 percent further each step.
        const auto at = h0 + along * (12.0f + 11.0f * (float) k) + across * (k % 2 == 0 ? 15.0f : -13.0f) * (1.0f + 0.1f * (float) k);
        juce::Path peg;
        peg.addEllipse (at.x - 5.0f, at.y - 5.0f, 10.0f, 10.0f);
        cartoonShape (g, peg, palette::brass, 2.0f, 0.3f, 0.0f);
    }

    // Strings along the neck (buzzing when played).
    for (int s = 0; s < 4; ++s)
    {
        // Four strings at -5.7, -1.9, 1.9 and 5.7 units across; at the top the offsets shrink to
        // 0.8 of that to follow the taper.
        const float off = ((float) s - 1.5f) * 3.8f;
        juce::Path string;
        const auto a = neckBase + across * off;
        const auto b = neckTop + across * (off * 0.8f);
        string.startNewSubPath (a);
        // When buzzing, each string bows at its middle by 3.5 times stringBuzz, neighbouring
        // strings to opposite sides.
        if (extras.stringBuzz > 0.0f)
            string.quadraticTo ((a + b) * 0.5f + across * (extras.stringBuzz * ((s % 2 == 0) ? 3.5f : -3.5f)), b);
        else
            string.lineTo (b);
        g.setColour (juce::Colour (0xffe6e6e6));
        g.strokePath (string, juce::PathStrokeType (1.3f));
    }

    // Body, pickguard, face, pickup and bridge.
    const auto body = bodyShape();
    // The body is drawn after the neck and strings, so it covers their base ends; its shadow is
    // the same shape shifted by 4 and 5 units.
    g.setColour (palette::ink.withAlpha (0.25f));
    g.fillPath (body, juce::AffineTransform::translation (4.0f, 5.0f));
    // A radial gradient, bright above and left of the centre, darkening towards the lower right.
    g.setGradientFill (juce::ColourGradient (bodyColour.brighter (0.45f), c.x - 30.0f, c.y - 60.0f,
                                             bodyColour.darker (0.5f), c.x + 50.0f, c.y + 70.0f, true));
    g.fillPath (body);
    highlight (g, body, juce::Colours::white, 0.35f, 3.5f);

    juce::Path guard;
    // The pickguard is an 82 by 78 ellipse centred just above and left of the body centre, and the
    // face is drawn on it.
    guard.addEllipse (c.x - 42.0f, c.y - 44.0f, 82.0f, 78.0f);
    g.setColour (palette::cream);
    g.fillPath (guard);
    g.setColour (palette::ink.withAlpha (0.6f));
    g.strokePath (guard, juce::PathStrokeType (1.6f));

    drawSoot (g, c, pose, { { -50.0f, 40.0f }, { -50.0f, 40.0f }, { 8.0f, 20.0f }, { 5.0f, 10.0f }, 6, 0.3f, 11 });

    drawFace (g, c.translated (-1.0f, -8.0f), 64.0f, pose.face);

    juce::Path pickup;
    pickup.addRoundedRectangle (c.x - 22.0f, c.y + 38.0f, 44.0f, 9.0f, 3.0f);
    cartoonShape (g, pickup, palette::ink.brighter (0.25f), 1.6f, 0.2f, 0.0f);
    juce::Path bridge;
    bridge.addRoundedRectangle (c.x - 18.0f, c.y + 52.0f, 36.0f, 6.0f, 2.0f);
    cartoonShape (g, bridge, juce::Colour (0xffc8c8c8), 1.6f, 0.3f, 0.0f);
    // String ends run over the pickup and bridge, 7 units apart.
    for (int s = 0; s < 4; ++s)
    {
        const float x = c.x + ((float) s - 1.5f) * 7.0f;
        g.setColour (juce::Colour (0xffe6e6e6));
        g.drawLine (x, c.y + 36.0f, x, c.y + 55.0f, 1.2f);
    }
    g.setColour (palette::ink);
    // The body outline is stroked after everything on it, so pickup and guard edges never cross
    // it.
    g.strokePath (body, juce::PathStrokeType (characterInk * 1.1f));

    drawArms (g, pose, limbs);

    for (int n = 0; n < extras.notes; ++n)
    {
        // Each note is offset 0.37 of a cycle from the last, so the notes rise out of step; t
        // wraps from 1 back to 0.
        const float t = std::fmod (extras.notePhase + (float) n * 0.37f, 1.0f);
        // Over one cycle a note drifts 40 units right and 90 up, and later notes start further
        // right and higher.
        const auto at = c + juce::Point<float> (70.0f + 40.0f * t + (float) n * 12.0f, -40.0f - 90.0f * t - (float) n * 18.0f);
        drawNote (g, at, 22.0f, -0.3f + 0.5f * t, n % 2 == 0 ? palette::mustard : palette::teal.brighter (0.5f));
    }
    if (extras.stringBuzz > 0.0f)
        drawMotionLines (g, c.translated (-70.0f, 40.0f), juce::MathConstants<float>::pi * 0.85f, 16.0f, 3, 0.5f * extras.stringBuzz);

    // Sweat is centred 20 units above the body centre with a radius of 64.
    drawSweat (g, c.translated (0.0f, -20.0f), 64.0f, pose.sweat, pose.sweatPhase, pose.seed);
    if (pose.flames > 0.0f)
        for (int i = 0; i < 2; ++i)
            drawFlame (g, c + juce::Point<float> (i == 0 ? -40.0f : 38.0f, i == 0 ? -58.0f : -52.0f),
                       24.0f * pose.flames, 15.0f, pose.flamePhase + (float) i * 0.43f);
}

} // namespace artgen::scene
