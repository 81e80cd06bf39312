// The cymbal: a golden crash cymbal, bell on top and lathe rings round its face, standing on
// two chrome stand legs.
#include "artwork/generator/scene/Characters.h"

#include <cmath>

namespace artgen::scene
{
namespace
{
    const juce::Colour gold { 0xfff2c04c };
    const juce::Colour chrome { 0xff9aa3a8 };

    Limbs limbsFor (const Extras& extras)
    {
        // The hips use the unsquashed radius, while the shoulders follow the squashed height, so
        // arms move with the disc as it flattens.
        const float ry = cymbalRadius * extras.discSquash, centreY = cymbalCentreY - extras.discRaise;
        auto l = mirroredLimbs ({ 16.0f, centreY + cymbalRadius * 0.8f }, { cymbalRadius * 0.9f, centreY + ry * 0.25f },
                                62.0f, 7.5f, 6.0f, 17.0f, 22.0f, juce::Colour (0xff3c3c46));
        // Chrome replaces the limb colour, so legs and arms read as stand hardware.
        l.limbColour = chrome;
        return l;
    }
}

Pose cymbalPose() { return standingPose (30.0f, 0.5f, 0.5f); }

void drawCymbal (juce::Graphics& g, const Pose& pose, const Extras& extras)
{
    const auto limbs = limbsFor (extras);
    const juce::Point<float> c (0.0f, cymbalCentreY - extras.discRaise);
    // discWiden and discSquash scale the radii separately, turning the circle into an ellipse.
    const float rx = cymbalRadius * extras.discWiden, ry = cymbalRadius * extras.discSquash;

    juce::Graphics::ScopedSaveState state (g);
    drawLegsAndPose (g, pose, limbs, c);

    {
        // The tilt is confined to this block, so the disc, rings, shimmer, bell and soot rock
        // while the face and arms drawn after it do not.
        juce::Graphics::ScopedSaveState discState (g);
        g.addTransform (juce::AffineTransform::rotation (extras.discTilt, c.x, c.y));

        juce::Path disc;
        disc.addEllipse (c.x - rx, c.y - ry, 2.0f * rx, 2.0f * ry);
        g.setColour (palette::ink.withAlpha (0.25f));
        g.fillPath (disc, juce::AffineTransform::translation (4.0f, 5.0f));
        g.setGradientFill (juce::ColourGradient (gold.brighter (0.5f), c.x - rx * 0.5f, c.y - ry * 0.6f,
                                                 gold.darker (0.2f), c.x + rx * 0.7f, c.y + ry * 0.8f, true));
        g.fillPath (disc);

        // Lathe rings and a turning shimmer.
        for (int k = 1; k < 7; ++k)
        {
            const float f = (float) k / 7.0f;
            // Six rings at sevenths of the radius, alternating dark brass and white, all faint.
            g.setColour ((k % 2 == 0 ? palette::brassDark : juce::Colours::white).withAlpha (0.22f));
            g.drawEllipse (c.x - rx * f, c.y - ry * f, 2.0f * rx * f, 2.0f * ry * f, 1.3f);
        }
        {
            juce::Graphics::ScopedSaveState shine (g);
            // Clipping to the disc keeps the shimmer wedges inside the cymbal's edge.
            g.reduceClipRegion (disc);
            const float a = extras.discSpin;
            juce::Path wedge;
            // Two wedges on opposite sides, 0.45 and 0.3 radians wide, both turning with discSpin.
            wedge.addPieSegment (c.x - rx, c.y - ry, 2.0f * rx, 2.0f * ry, a, a + 0.45f, 0.0f);
            wedge.addPieSegment (c.x - rx, c.y - ry, 2.0f * rx, 2.0f * ry, a + juce::MathConstants<float>::pi,
                                 a + juce::MathConstants<float>::pi + 0.3f, 0.0f);
            g.setColour (juce::Colours::white.withAlpha (0.25f));
            g.fillPath (wedge);
        }

        juce::Path bell;
        // The bell is a flat ellipse near the top of the disc, 0.48 of the width and 0.32 of the
        // height.
        bell.addEllipse (c.x - rx * 0.24f, c.y - ry * 0.88f, rx * 0.48f, ry * 0.32f);
        cartoonShape (g, bell, gold.brighter (0.15f), characterInk * 0.8f, 0.35f, 0.0f);
        g.setColour (palette::ink);
        // The disc outline is stroked after the bell so it stays on top.
        g.strokePath (disc, juce::PathStrokeType (characterInk * 1.1f));

        drawSoot (g, c, pose, { { -rx * 0.8f, rx * 0.6f }, { -ry * 0.5f, ry * 0.6f }, { 10.0f, 22.0f }, { 5.0f, 10.0f }, 6, 0.3f, 31 });
    }

    // The face stays upright however the disc rocks.
    const auto faceCentre = c.translated (0.0f, ry * 0.12f).transformedBy (juce::AffineTransform::rotation (extras.discTilt, c.x, c.y));
    // The face shrinks with squash: at squash 0.5, 1.3 times ry is 0.65 of the radius, smaller
    // than rx.
    drawFace (g, faceCentre, juce::jmin (rx, ry * 1.3f) * 1.05f, pose.face);

    drawArms (g, pose, limbs);

    // Sweat uses the horizontal radius.
    drawSweat (g, c, rx, pose.sweat, pose.sweatPhase, pose.seed);
    if (pose.flames > 0.0f)
        drawFlame (g, c + juce::Point<float> (0.0f, -ry * 0.95f), 24.0f * pose.flames, 16.0f, pose.flamePhase);
}

} // namespace artgen::scene
