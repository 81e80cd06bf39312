// The bass drum: a round, red-shelled drum standing on stubby legs, its face on the front head.
#include "artwork/generator/scene/Characters.h"

#include <cmath>

namespace artgen::scene
{
namespace
{
    const juce::Colour shell { 0xffb8342b };
    const juce::Colour shellDark { 0xff6e1b18 };
    const juce::Colour head { 0xfff6ead0 };

    // Hips and shoulders are placed relative to the shell centre, so a positive shellRaise lifts
    // them with the shell; the left side mirrors the given right-side points.
    Limbs limbsFor (const Extras& extras)
    {
        const float centreY = bassDrumCentreY - extras.shellRaise;
        return mirroredLimbs ({ 30.0f, centreY + bassDrumRadius * 0.82f },
                              { bassDrumRadius * 0.93f, centreY + 8.0f },
                              64.0f, 8.0f, 7.0f, 19.0f, 24.0f, juce::Colour (0xff2f5f9e));
    }
}

// Feet 36 units either side of the centre and both arms raised 0.45 radians from hanging down.
Pose bassDrumPose() { return standingPose (36.0f, 0.45f, 0.45f); }

void drawBassDrum (juce::Graphics& g, const Pose& pose, const Extras& extras)
{
    const auto limbs = limbsFor (extras);
    const juce::Point<float> c (0.0f, bassDrumCentreY - extras.shellRaise);
    const float r = bassDrumRadius;

    // drawLegsAndPose leaves its transforms on g; this restores them on return, so the caller's
    // context is unchanged.
    juce::Graphics::ScopedSaveState state (g);
    drawLegsAndPose (g, pose, limbs, c);

    // The shell's depth shows to the right of the front head.
    const auto hoop = drawRoundBody (g, c, r, { 16.0f, 0.0f }, shellDark, shell);

    // Tension lugs around the hoop.
    for (int i = 0; i < 10; ++i)
    {
        // Ten evenly spaced lugs with the set turned 0.31 radians; rotating each by its own angle
        // lays its long side along the hoop.
        const float a = (float) i / 10.0f * juce::MathConstants<float>::twoPi + 0.31f;
        const auto at = c + juce::Point<float> (std::cos (a), std::sin (a)) * (r - 5.5f);
        juce::Path lug;
        lug.addRoundedRectangle (-3.2f, -5.5f, 6.4f, 11.0f, 2.0f);
        lug.applyTransform (juce::AffineTransform::rotation (a).translated (at.x, at.y));
        g.setColour (palette::brass);
        g.fillPath (lug);
        g.setColour (palette::ink);
        g.strokePath (lug, juce::PathStrokeType (1.4f));
    }

    const float hr = r - 12.0f;
    // The head sits 12 units inside the rim, and the hoop outline from drawRoundBody is stroked
    // here, over the lugs.
    drawHeadInRim (g, c, hr, head, 0.12f, 3.0f, characterInk, hoop, characterInk * 1.2f);

    // Beater mark: a faint worn patch low on the head.
    g.setColour (palette::darkPaper.withAlpha (0.45f));
    // A 28 by 18 patch, centred horizontally, its top 0.45 of the head radius below the centre.
    g.fillEllipse (c.x - 14.0f, c.y + hr * 0.45f, 28.0f, 18.0f);

    drawSoot (g, c, pose, { { -hr, hr * 0.6f }, { -hr, hr * 0.2f }, { 10.0f, 22.0f }, { 6.0f, 12.0f }, 6, 0.3f, 5 });

    // The face is lifted 8 units and scaled to the head radius.
    drawFace (g, c.translated (0.0f, -8.0f), hr * 1.25f, pose.face);

    drawArms (g, pose, limbs);

    if (extras.blowPuff > 0.0f)
    {
        const auto mouth = c.translated (hr * 0.25f, hr * 0.2f);
        g.setColour (juce::Colours::white.withAlpha (0.75f * extras.blowPuff));
        for (int i = 0; i < 3; ++i)
        {
            // The puffs spread out as blowPuff grows: at 1 they sit 12, 23 and 34 units right of
            // the mouth, each one higher and larger than the last.
            const float d = 12.0f + 11.0f * (float) i * extras.blowPuff;
            g.fillEllipse (mouth.x + d, mouth.y - 6.0f - (float) i * 5.0f, 9.0f + 3.0f * (float) i, 7.0f + 2.0f * (float) i);
        }
        drawMotionLines (g, mouth.translated (12.0f, -12.0f), -0.5f, 16.0f * extras.blowPuff + 4.0f, 3, 0.5f * extras.blowPuff);
    }
    if (extras.nailShine > 0.0f)
    {
        // The right hand, found with the same arm solver drawArms uses, so the rays ring the drawn
        // glove.
        const auto hand = handPosition (pose, limbs, false);
        g.setColour (palette::flameYellow.withAlpha (extras.nailShine));
        for (int i = 0; i < 4; ++i)
        {
            // Four rays a quarter turn apart start 16 units from the hand and lengthen by up to 10
            // units with nailShine.
            const float a = (float) i * juce::MathConstants<float>::halfPi;
            juce::Path ray;
            ray.startNewSubPath (hand + juce::Point<float> (std::cos (a), std::sin (a)) * 16.0f);
            ray.lineTo (hand + juce::Point<float> (std::cos (a), std::sin (a)) * (16.0f + 10.0f * extras.nailShine));
            g.strokePath (ray, juce::PathStrokeType (2.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
    }

    drawSweat (g, c, r, pose.sweat, pose.sweatPhase, pose.seed);
    if (pose.flames > 0.0f)
        for (int i = 0; i < 3; ++i)
            drawFlame (g, c + juce::Point<float> ((float) (i - 1) * 30.0f, -r * 0.92f + std::abs ((float) (i - 1)) * 8.0f),
                       26.0f * pose.flames * (i == 1 ? 1.3f : 0.9f), 16.0f, pose.flamePhase + (float) i * 0.31f);
}

} // namespace artgen::scene
