// The tambourine: a mustard wooden hoop with pairs of silver jingles in its slots, the face on
// its skin, and quick little legs.
#include "artwork/generator/scene/Characters.h"

#include <cmath>

namespace artgen::scene
{
namespace
{
    const juce::Colour hoopColour { 0xffe0a83a };
    const juce::Colour skinColour { 0xfffbf0d6 };
    const juce::Colour jingleColour { 0xffd9dde0 };

    Limbs limbsFor()
    {
        // Hips sit 20 units either side, just above the hoop's bottom (0.86 of the radius below
        // its centre); shoulders sit at 0.95 of the radius, 6 units below the centre.
        return mirroredLimbs ({ 20.0f, tambourineCentreY + tambourineRadius * 0.86f },
                              { tambourineRadius * 0.95f, tambourineCentreY + 6.0f },
                              52.0f, 6.5f, 6.0f, 16.0f, 20.0f, juce::Colour (0xffd35400));
    }
}

// Feet 24 units either side of the ground point, both arms raised 0.5 radians.
Pose tambourinePose() { return standingPose (24.0f, 0.5f, 0.5f); }

void drawTambourine (juce::Graphics& g, const Pose& pose, const Extras& extras)
{
    const auto limbs = limbsFor();
    const juce::Point<float> c (0.0f, tambourineCentreY);
    const float r = tambourineRadius;

    // Restores the pose transform that drawLegsAndPose installs once the drawing returns.
    juce::Graphics::ScopedSaveState state (g);
    // Legs go first so the hoop covers the hips; everything after is drawn in the pose's transform
    // about the hoop centre.
    drawLegsAndPose (g, pose, limbs, c);

    // The hoop's depth to the right, then the hoop and the skin.
    const auto hoop = drawRoundBody (g, c, r, { 9.0f, 1.0f }, hoopColour.darker (0.6f), hoopColour);

    // Jingles in six slots, rattling when shaken.
    for (int i = 0; i < 6; ++i)
    {
        // Slots are 60 degrees apart, turned 0.26 radians off the axes.
        const float a = (float) i / 6.0f * juce::MathConstants<float>::twoPi + 0.26f;
        // With no jingle the slots stay still; at jingle 1 each swings by up to 0.12 radians, its
        // phase set by its index.
        const float rattle = extras.jingle * std::sin ((float) i * 2.1f + extras.jingle * 9.0f) * 0.12f;
        const auto at = c + juce::Point<float> (std::cos (a + rattle), std::sin (a + rattle)) * (r - 4.0f);
        juce::Path slot;
        slot.addRoundedRectangle (-5.0f, -10.0f, 10.0f, 20.0f, 3.0f);
        // The slot turns by its unrattled angle, so only its position shakes.
        slot.applyTransform (juce::AffineTransform::rotation (a).translated (at.x, at.y));
        g.setColour (palette::ink.withAlpha (0.85f));
        g.fillPath (slot);
        for (float side : { -1.0f, 1.0f })
        {
            // The pair of discs sits 4.5 units either side of the slot, along the hoop's tangent.
            const auto disc = at + juce::Point<float> (-std::sin (a), std::cos (a)) * (side * 4.5f);
            juce::Path zil;
            zil.addEllipse (disc.x - 7.0f, disc.y - 7.0f, 14.0f, 14.0f);
            g.setGradientFill (juce::ColourGradient (juce::Colours::white, disc.x - 4.0f, disc.y - 4.0f,
                                                     jingleColour.darker (0.3f), disc.x + 6.0f, disc.y + 6.0f, true));
            g.fillPath (zil);
            g.setColour (palette::ink);
            g.strokePath (zil, juce::PathStrokeType (1.6f));
        }
    }

    // The skin is 11 units inside the hoop, leaving the wooden rim showing.
    const float sr = r - 11.0f;
    // Drawn after the jingles, so the skin and rim outline hide their inner halves.
    drawHeadInRim (g, c, sr, skinColour, 0.1f, 2.5f, characterInk * 0.8f, hoop, characterInk * 1.15f);
    drawSoot (g, c, pose, { { -sr, sr * 0.5f }, { -sr, sr * 0.3f }, { 8.0f, 16.0f }, { 5.0f, 9.0f }, 5, 0.28f, 23 });

    drawFace (g, c.translated (0.0f, -4.0f), sr * 1.3f, pose.face);
    // Arms come after the face, so the gloves can cover it.
    drawArms (g, pose, limbs);

    if (extras.jingle > 0.0f)
    {
        // The strokes point outwards on each side, fading with the jingle.
        drawMotionLines (g, c.translated (-r - 8.0f, -r * 0.4f), juce::MathConstants<float>::pi * 1.15f, 12.0f, 3, 0.45f * extras.jingle);
        drawMotionLines (g, c.translated (r + 8.0f, -r * 0.4f), -0.15f, 12.0f, 3, 0.45f * extras.jingle);
    }

    drawSweat (g, c, r, pose.sweat, pose.sweatPhase, pose.seed);
    // The two flames are half a phase apart, so they never flicker alike.
    if (pose.flames > 0.0f)
        for (int i = 0; i < 2; ++i)
            drawFlame (g, c + juce::Point<float> (i == 0 ? -r * 0.62f : r * 0.66f, -r * 0.72f), 20.0f * pose.flames, 12.0f,
                       pose.flamePhase + (float) i * 0.5f);
}

} // namespace artgen::scene
