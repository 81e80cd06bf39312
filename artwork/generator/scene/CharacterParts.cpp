/*
 * Shared drawing pieces for the stage characters: the pose transform, limbs, gloves, shoes, faces
 * and effects such as sweat, flames, notes and soot. A character calls drawLegsAndPose first,
 * which draws the legs and leaves the body transform on the Graphics, so the caller must hold a
 * ScopedSaveState. It then draws its body and face in that body space, and calls drawArms last so
 * the arms lie over the body. handPosition runs the same arm solver as drawArms, so effects placed
 * at a hand line up with the drawn glove. Random details are seeded from the pose seed, so a given
 * pose always gives the same marks.
 */
#include "artwork/generator/scene/CharacterParts.h"

#include <cmath>

namespace artgen::scene
{
namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;

    juce::Point<float> direction (float angle) { return { std::cos (angle), std::sin (angle) }; }

    juce::PathStrokeType roundStroke (float width)
    {
        return juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    }

    // Direction of an arm segment raised `angle` from hanging down, outwards on its side.
    juce::Point<float> armDirection (float angle, bool left)
    {
        // Angle 0 gives (0, 1), straight down; pi / 2 gives (-1, 0) for the left arm and (1, 0)
        // for the right, so positive angles always swing outwards.
        return { (left ? -1.0f : 1.0f) * std::sin (angle), std::cos (angle) };
    }
}

juce::AffineTransform poseTransform (const Pose& pose, juce::Point<float> centre)
{
    // Squash widens by 0.6 of what it takes off the height: squash 0.2 gives x 1.12 and y 0.8. The
    // spin pivot's height is scaled by the same y factor to follow the squashed body, then lean
    // turns about the origin and shake and lift shift the result.
    return juce::AffineTransform::scale (1.0f + pose.squash * 0.6f, 1.0f - pose.squash)
        .followedBy (juce::AffineTransform::rotation (pose.spin, centre.x, centre.y * (1.0f - pose.squash)))
        .followedBy (juce::AffineTransform::rotation (pose.lean))
        .followedBy (juce::AffineTransform::translation (pose.shakeX, -pose.lift));
}

void drawLimb (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, float bow, float width,
               juce::Colour colour)
{
    const auto mid = (a + b) * 0.5f;
    auto along = b - a;
    const float length = along.getDistanceFromOrigin();
    // A zero-length limb gets a zero normal instead of a division by zero, so it is drawn unbowed.
    const auto normal = length > 0.001f ? juce::Point<float> (-along.y, along.x) / length : juce::Point<float>();
    juce::Path limb;
    limb.startNewSubPath (a);
    // Bow pushes the control point sideways from the midpoint along the unit normal; its sign
    // picks the side the limb curves towards.
    limb.quadraticTo (mid + normal * bow, b);
    g.setColour (palette::ink);
    // The ink pass is wider than the colour pass drawn over it, so only a rim of ink shows as the
    // outline.
    g.strokePath (limb, roundStroke (width + characterInk * 0.9f));
    g.setColour (colour);
    g.strokePath (limb, roundStroke (width));
}

void drawGlove (juce::Graphics& g, juce::Point<float> wrist, float angle, float size, bool fist)
{
    const auto d = direction (angle);
    const auto n = juce::Point<float> (-d.y, d.x);
    // The palm ellipse is centred 0.55 of the size out from the wrist along the glove's direction.
    const auto palm = wrist + d * (size * 0.55f);
    juce::Path glove;
    glove.addEllipse (palm.x - size * 0.5f, palm.y - size * 0.45f, size, size * 0.9f);
    // A fist keeps just the palm; an open hand adds three fingertips spread across the direction
    // and a thumb on the normal side.
    if (! fist)
    {
        for (int f = -1; f <= 1; ++f)
        {
            const auto tip = palm + d * (size * 0.62f) + n * ((float) f * size * 0.27f);
            juce::Path finger;
            finger.addEllipse (tip.x - size * 0.17f, tip.y - size * 0.17f, size * 0.34f, size * 0.34f);
            glove.addPath (finger);
        }
        const auto thumb = palm + n * (size * 0.5f) + d * (size * 0.1f);
        glove.addEllipse (thumb.x - size * 0.16f, thumb.y - size * 0.16f, size * 0.32f, size * 0.32f);
    }
    g.setColour (palette::ink);
    // Stroking before filling lets the white fill hide the inner half of the stroke, so outlines
    // where fingers overlap the palm vanish and only the outer edge shows.
    g.strokePath (glove, roundStroke (characterInk));
    g.setColour (juce::Colours::white);
    g.fillPath (glove);
    // Cuff.
    juce::Path cuff;
    // The cuff's long side is its local y axis, so after rotating by the glove angle it lies
    // across the arm at the wrist.
    cuff.addRoundedRectangle (-size * 0.22f, -size * 0.42f, size * 0.44f, size * 0.84f, size * 0.15f);
    cuff.applyTransform (juce::AffineTransform::rotation (angle).translated (wrist.x, wrist.y));
    g.setColour (palette::cream);
    g.fillPath (cuff);
    g.setColour (palette::ink);
    g.strokePath (cuff, roundStroke (characterInk * 0.8f));
    // Glove seams.
    juce::Path seam;
    seam.startNewSubPath (palm + d * (size * 0.05f) + n * (size * 0.12f));
    seam.lineTo (palm - d * (size * 0.15f) + n * (size * 0.12f));
    g.strokePath (seam, roundStroke (characterInk * 0.45f));
}

void drawShoe (juce::Graphics& g, float x, float ground, float size, float facing, juce::Colour colour)
{
    juce::Path shoe;
    // Facing +1 puts the toe to the right and -1 to the left; the toe reaches 0.95 of the size
    // ahead of x and the heel 0.55 behind.
    const float toe = facing * size * 0.95f, heel = -facing * size * 0.55f;
    shoe.startNewSubPath (x + heel, ground);
    shoe.lineTo (x + toe * 0.75f, ground);
    shoe.quadraticTo (x + toe * 1.08f, ground, x + toe * 1.02f, ground - size * 0.35f);
    shoe.quadraticTo (x + toe * 0.95f, ground - size * 0.78f, x + toe * 0.3f, ground - size * 0.72f);
    shoe.quadraticTo (x, ground - size * 0.95f, x + heel * 0.85f, ground - size * 0.7f);
    shoe.quadraticTo (x + heel * 1.1f, ground - size * 0.35f, x + heel, ground);
    shoe.closeSubPath();
    fillShaded (g, shoe, colour, 0.3f);
    // Sole and shine.
    g.setColour (palette::ink.withAlpha (0.85f));
    // The sole band runs from heel to 0.9 of the toe reach; jmin and abs keep the rectangle's
    // width positive when the shoe faces left.
    g.fillRect (juce::Rectangle<float> (juce::jmin (x + heel, x + toe * 0.9f), ground - size * 0.16f,
                                        std::abs (toe * 0.9f - heel), size * 0.16f));
    g.setColour (juce::Colours::white.withAlpha (0.6f));
    g.fillEllipse (x + toe * 0.45f - size * 0.14f, ground - size * 0.62f, size * 0.28f, size * 0.14f);
    g.setColour (palette::ink);
    g.strokePath (shoe, roundStroke (characterInk));
}

void drawFace (juce::Graphics& g, juce::Point<float> c, float size, const Expression& e)
{
    // Eye height follows eyeOpen clamped to 0.08..1.5, so even a shut or huge value keeps a
    // drawable ellipse.
    const float eyeW = size * 0.25f, eyeH = size * 0.33f * juce::jlimit (0.08f, 1.5f, e.eyeOpen);
    const float eyeY = c.y - size * 0.08f;

    // Cheeks.
    if (e.blush > 0.0f)
    {
        g.setColour (juce::Colour (0xffff7a7a).withAlpha (e.blush));
        for (float side : { -1.0f, 1.0f })
            g.fillEllipse (c.x + side * size * 0.36f - size * 0.1f, c.y + size * 0.1f, size * 0.2f, size * 0.11f);
    }

    for (float side : { -1.0f, 1.0f })
    {
        const float ex = c.x + side * size * 0.2f;
        const juce::Rectangle<float> eye (ex - eyeW * 0.5f, eyeY - eyeH * 0.5f, eyeW, eyeH);
        // Below 0.15 open, the eye is a lash curve instead: it arches upwards when smile is zero
        // or more, and sags otherwise.
        if (e.eyeOpen < 0.15f)
        {
            // Shut: a curved lash line (happy when smiling).
            juce::Path lid;
            lid.startNewSubPath (ex - eyeW * 0.5f, eyeY);
            lid.quadraticTo (ex, eyeY + (e.smile >= 0 ? -eyeW * 0.45f : eyeW * 0.3f), ex + eyeW * 0.5f, eyeY);
            g.setColour (palette::ink);
            g.strokePath (lid, roundStroke (characterInk));
        }
        else
        {
            g.setColour (juce::Colours::white);
            g.fillEllipse (eye);
            // Pupils take 0.52 of the smaller eye side, dropping to 0.34 once eyeOpen exceeds 1.2.
            const float pupil = juce::jmin (eyeW, eyeH) * (e.eyeOpen > 1.2f ? 0.34f : 0.52f);
            // lookX and lookY in -1..1 move the pupil at most 0.45 of the room left between pupil
            // and eye edge.
            const float px = ex + e.lookX * (eyeW - pupil) * 0.45f;
            const float py = eyeY + e.lookY * (eyeH - pupil) * 0.45f;
            g.setColour (palette::ink);
            g.fillEllipse (px - pupil * 0.5f, py - pupil * 0.5f, pupil, pupil);
            g.setColour (juce::Colours::white);
            g.fillEllipse (px - pupil * 0.1f, py - pupil * 0.35f, pupil * 0.32f, pupil * 0.32f);
            g.setColour (palette::ink);
            g.drawEllipse (eye, characterInk * 0.8f);
        }

        // Brow: worried brows lift at the inner end, cross ones drop there.
        juce::Path brow;
        // inner is -side, so the end that tilt moves is the one towards the middle of the face;
        // positive brows lower it, since y grows downwards.
        const float inner = -side, browY = eyeY - eyeH * 0.5f - size * 0.08f;
        const float tilt = e.brows * size * 0.07f;
        brow.startNewSubPath (ex - inner * eyeW * 0.55f, browY - size * 0.01f);
        brow.quadraticTo (ex, browY - size * 0.05f, ex + inner * eyeW * 0.55f, browY + tilt);
        g.setColour (palette::ink);
        g.strokePath (brow, roundStroke (characterInk * 1.05f));
    }

    // Mouth.
    const float my = c.y + size * 0.24f;
    // The blowing mouth is a small ring right of centre, and the early return skips every other
    // mouth shape.
    if (e.blowing)
    {
        g.setColour (palette::ink);
        g.drawEllipse (c.x + size * 0.08f, my - size * 0.06f, size * 0.12f, size * 0.12f, characterInk);
        g.setColour (juce::Colour (0xff7a1f1f));
        g.fillEllipse (c.x + size * 0.1f, my - size * 0.04f, size * 0.08f, size * 0.08f);
        return;
    }

    // An open mouth widens with mouthOpen, from 0.28 of the size when closed up to 0.4 at
    // mouthOpen 1.
    const float w = size * (0.28f + 0.12f * e.mouthOpen);
    if (e.mouthOpen > 0.05f)
    {
        const float h = size * 0.36f * e.mouthOpen;
        juce::Path mouth;
        mouth.startNewSubPath (c.x - w * 0.5f, my - e.smile * size * 0.04f);
        mouth.quadraticTo (c.x, my - h * 0.35f + e.smile * size * 0.05f, c.x + w * 0.5f, my - e.smile * size * 0.04f);
        mouth.quadraticTo (c.x + w * 0.5f, my + h, c.x, my + h);
        mouth.quadraticTo (c.x - w * 0.5f, my + h, c.x - w * 0.5f, my - e.smile * size * 0.04f);
        mouth.closeSubPath();
        g.setColour (juce::Colour (0xff5a1414));
        g.fillPath (mouth);
        {
            juce::Graphics::ScopedSaveState s (g);
            // The tongue and the teeth are clipped to the mouth outline so they never spill past
            // it.
            g.reduceClipRegion (mouth);
            g.setColour (juce::Colour (0xffe8606a));
            g.fillEllipse (c.x - w * 0.3f, my + h * 0.55f, w * 0.6f, h * 0.6f);
            if (e.teeth)
            {
                g.setColour (juce::Colours::white);
                g.fillRect (c.x - w * 0.5f, my - h * 0.4f, w, h * 0.32f);
            }
        }
        g.setColour (palette::ink);
        g.strokePath (mouth, roundStroke (characterInk));
    }
    else
    {
        juce::Path mouth;
        mouth.startNewSubPath (c.x - w * 0.5f, my);
        // A positive smile pulls the curve's middle down, since y grows downwards; teeth fill the
        // closed shape only when smile is above 0.2.
        mouth.quadraticTo (c.x, my + e.smile * size * 0.2f, c.x + w * 0.5f, my);
        if (e.teeth && e.smile > 0.2f)
        {
            juce::Path grin (mouth);
            grin.closeSubPath();
            g.setColour (juce::Colours::white);
            g.fillPath (grin);
        }
        g.setColour (palette::ink);
        g.strokePath (mouth, roundStroke (characterInk * 1.1f));
    }
}

void drawSweat (juce::Graphics& g, juce::Point<float> centre, float radius, float amount, float phase, int seed)
{
    if (amount <= 0.0f)
        return;
    // The fixed seed means the drops keep their angles and phase offsets from frame to frame; only
    // phase moves them, and each drop takes exactly two numbers from rng in order.
    Rng rng ((std::uint64_t) (seed * 7919 + 17));
    // At least one drop appears once amount is positive; amount 0.6 gives 3 drops, amount 1 gives
    // 5.
    const int count = juce::jmax (1, juce::roundToInt (amount * 5.0f));
    for (int i = 0; i < count; ++i)
    {
        const float side = (i % 2 == 0) ? -1.0f : 1.0f;
        // Drops alternate sides and leave between 0.35 and 0.85 radians off straight up.
        const float a = -pi * 0.5f + side * (0.35f + 0.5f * rng.nextFloat());
        const float travel = std::fmod (phase + rng.nextFloat(), 1.0f);
        const auto d = direction (a);
        // Over one travel cycle a drop moves out from 0.95 to 1.4 radii while falling by up to 0.3
        // radius on a quadratic curve, then wraps back to the start.
        const auto at = centre + d * (radius * (0.95f + 0.45f * travel)) + juce::Point<float> (0.0f, travel * travel * radius * 0.3f);
        const float s = radius * 0.11f * (1.0f - 0.3f * travel);
        juce::Path drop;
        drop.startNewSubPath (at.x, at.y - s * 1.6f);
        drop.quadraticTo (at.x + s, at.y - s * 0.2f, at.x + s * 0.8f, at.y + s * 0.4f);
        drop.quadraticTo (at.x, at.y + s * 1.3f, at.x - s * 0.8f, at.y + s * 0.4f);
        drop.quadraticTo (at.x - s, at.y - s * 0.2f, at.x, at.y - s * 1.6f);
        drop.closeSubPath();
        // The drop is built pointing up and turned by its direction plus a quarter turn, so its
        // tip points away from the centre.
        drop.applyTransform (juce::AffineTransform::rotation (a + pi * 0.5f, at.x, at.y));
        g.setColour (juce::Colour (0xff9fdcff).withAlpha (1.0f - 0.4f * travel));
        g.fillPath (drop);
        g.setColour (juce::Colour (0xff2b5d8a).withAlpha (1.0f - 0.4f * travel));
        g.strokePath (drop, roundStroke (characterInk * 0.6f));
        g.setColour (juce::Colours::white.withAlpha (0.8f));
        g.fillEllipse (at.x - s * 0.35f, at.y - s * 0.2f, s * 0.35f, s * 0.5f);
    }
}

void drawFlame (juce::Graphics& g, juce::Point<float> base, float height, float width, float phase, float alpha)
{
    // The tip sways by up to 0.45 of the width once per phase cycle, and a second sway of 0.25
    // width runs twice per cycle, so whole-number phase changes repeat the same shape.
    const float sway = std::sin (phase * 2.0f * pi) * width * 0.45f;
    const float sway2 = std::sin (phase * 2.0f * pi * 2.0f + 1.3f) * width * 0.25f;
    const auto tip = base + juce::Point<float> (sway, -height);
    juce::Path outer;
    outer.startNewSubPath (base.x - width * 0.5f, base.y);
    outer.cubicTo (base.x - width * 0.75f, base.y - height * 0.35f, tip.x - width * 0.3f + sway2, base.y - height * 0.7f, tip.x, tip.y);
    outer.cubicTo (tip.x + width * 0.35f + sway2, base.y - height * 0.65f, base.x + width * 0.8f, base.y - height * 0.35f, base.x + width * 0.5f, base.y);
    // The base bulges 0.35 of the width below the base point, rounding the flame's foot.
    outer.quadraticTo (base.x, base.y + width * 0.35f, base.x - width * 0.5f, base.y);
    outer.closeSubPath();

    g.setGradientFill (juce::ColourGradient (palette::flameYellow.withAlpha (alpha), base.x, base.y,
                                             palette::flameRed.withAlpha (alpha * 0.9f), tip.x, tip.y, false));
    g.fillPath (outer);
    juce::Path inner (outer);
    // The inner core is the outer shape scaled to 0.55 by 0.6 about a point just below the base,
    // so it stays anchored at the foot.
    inner.applyTransform (juce::AffineTransform::scale (0.55f, 0.6f, base.x, base.y + width * 0.1f));
    g.setColour (palette::flameYellow.brighter (0.3f).withAlpha (alpha * 0.9f));
    g.fillPath (inner);
    g.setColour (palette::ember.withAlpha (alpha * 0.8f));
    g.strokePath (outer, roundStroke (characterInk * 0.55f));
}

void drawNote (juce::Graphics& g, juce::Point<float> at, float size, float angle, juce::Colour colour)
{
    juce::Path note;
    note.addEllipse (-size * 0.32f, -size * 0.2f, size * 0.55f, size * 0.4f);
    note.addRectangle (size * 0.12f, -size * 1.15f, size * 0.1f, size * 1.05f);
    juce::Path flag;
    flag.startNewSubPath (size * 0.17f, -size * 1.15f);
    flag.quadraticTo (size * 0.55f, -size * 0.95f, size * 0.5f, -size * 0.55f);
    note.addPath (juce::Path (flag));
    // The note is built around the origin with the head at the bottom, then turned by angle and
    // moved to at in one step.
    const auto t = juce::AffineTransform::rotation (angle).translated (at.x, at.y);
    note.applyTransform (t);
    g.setColour (palette::ink);
    // Stroke then fill, as with the glove, so only the outer half of the outline shows.
    g.strokePath (note, roundStroke (characterInk * 0.9f));
    g.setColour (colour);
    g.fillPath (note);
}

void drawMotionLines (juce::Graphics& g, juce::Point<float> at, float angle, float length, int count, float alpha)
{
    const auto d = direction (angle);
    const auto n = juce::Point<float> (-d.y, d.x);
    g.setColour (palette::ink.withAlpha (alpha));
    for (int i = 0; i < count; ++i)
    {
        // Lines are centred on at across the direction, spaced 0.3 of the length: three lines sit
        // at -0.3, 0 and 0.3 lengths.
        const float offset = ((float) i - (float) (count - 1) * 0.5f) * length * 0.3f;
        const auto a = at + n * offset;
        juce::Path line;
        line.startNewSubPath (a);
        // Every second line is 0.7 of the length, giving a ragged edge.
        line.lineTo (a + d * (length * (i % 2 == 0 ? 1.0f : 0.7f)));
        g.strokePath (line, roundStroke (characterInk * 0.8f));
    }
}

namespace
{
    struct ArmJoints
    {
        juce::Point<float> shoulder, elbow, hand;
    };

    ArmJoints armJoints (const Pose& pose, const Limbs& limbs, bool left)
    {
        ArmJoints j;
        j.shoulder = left ? limbs.shoulderLeft : limbs.shoulderRight;
        const float half = limbs.armLength * 0.5f;
        if (left ? pose.reachLeft : pose.reachRight)
        {
            // Two equal segments reaching for the target; the elbow bends away from the body.
            auto target = left ? pose.handLeft : pose.handRight;
            auto toTarget = target - j.shoulder;
            float d = toTarget.getDistanceFromOrigin();
            // The target is pulled in to 0.999 of the arm's reach, which keeps the square root
            // below non-negative and the elbow slightly bent.
            if (d > limbs.armLength * 0.999f)
            {
                target = j.shoulder + toTarget * (limbs.armLength * 0.999f / d);
                toTarget = target - j.shoulder;
                d = limbs.armLength * 0.999f;
            }
            const auto mid = j.shoulder + toTarget * 0.5f;
            // The elbow lies half an arm from both shoulder and hand: with arm length 64 and a
            // target 40 away, rise is sqrt(32 squared minus 20 squared), about 25.
            const float rise = std::sqrt (juce::jmax (0.0f, half * half - d * d * 0.25f));
            // A target on the shoulder itself has no direction; the fallback normal (0, 1) then
            // drops the elbow half an arm straight down.
            auto normal = d > 0.001f ? juce::Point<float> (-toTarget.y, toTarget.x) / d : juce::Point<float> (0.0f, 1.0f);
            // The normal is flipped so its x points outwards on that arm's side, bending the elbow
            // away from the body.
            if ((left && normal.x > 0.0f) || (! left && normal.x < 0.0f))
                normal = -normal;
            j.elbow = mid + normal * rise;
            j.hand = target;
            return j;
        }
        const float angle = left ? pose.armLeft : pose.armRight;
        const float bend = left ? pose.bendLeft : pose.bendRight;
        // Without a reach, the upper arm follows armLeft or armRight and the forearm adds the bend
        // angle on top.
        j.elbow = j.shoulder + armDirection (angle, left) * half;
        j.hand = j.elbow + armDirection (angle + bend, left) * half;
        return j;
    }
}

juce::Point<float> handPosition (const Pose& pose, const Limbs& limbs, bool left)
{
    return armJoints (pose, limbs, left).hand;
}

static void drawLegs (juce::Graphics& g, const Pose& pose, const Limbs& limbs, const juce::AffineTransform& hips)
{
    for (bool left : { true, false })
    {
        // The hip is lowered by the crouch, then mapped through hips, which is the body transform
        // when planted and identity otherwise.
        const auto hip = (left ? limbs.hipLeft : limbs.hipRight).translated (0.0f, pose.crouch).transformedBy (hips);
        const float footX = left ? pose.footLeftX : pose.footRightX;
        const float lift = left ? pose.footLeftLift : pose.footRightLift;
        const float ground = -lift;
        const auto ankle = juce::Point<float> (footX, ground - limbs.shoeSize * 0.45f);
        // legLength scales the leg from the hip towards the ankle; the shoe is drawn at the leg's
        // end, so a value below 1 lifts it off the ground.
        const auto legEnd = hip + (ankle - hip) * pose.legLength;
        // The bow grows with crouch and bends each leg to its own side.
        drawLimb (g, hip, legEnd, (left ? 1.0f : -1.0f) * (4.0f + 0.9f * pose.crouch), limbs.legWidth, limbs.limbColour);
        drawShoe (g, legEnd.x, legEnd.y + limbs.shoeSize * 0.45f, limbs.shoeSize, left ? -1.0f : 1.0f, limbs.shoeColour);
    }
}

void drawLegsAndPose (juce::Graphics& g, const Pose& pose, const Limbs& limbs, juce::Point<float> centre)
{
    const auto body = poseTransform (pose, centre);
    // Only a character with no lift and no spin keeps its feet planted.
    const bool planted = pose.lift <= 0.0f && pose.spin == 0.0f;
    if (planted)
    {
        // Planted legs are drawn in the caller's space with only the hips moved, so the feet stay
        // on the ground while the body squashes and leans; the body transform is added afterwards.
        drawLegs (g, pose, limbs, body);
        g.addTransform (body);
    }
    else
    {
        g.addTransform (body);
        // Lifted or spinning, the legs are drawn after the transform, so the whole figure moves as
        // one.
        drawLegs (g, pose, limbs, {});
    }
    // The crouch lowers the body too, matching the hips lowered in drawLegs; this transform and
    // the body's stay on g for everything drawn afterwards.
    g.addTransform (juce::AffineTransform::translation (0.0f, pose.crouch));
}

void drawArms (juce::Graphics& g, const Pose& pose, const Limbs& limbs)
{
    for (bool left : { true, false })
    {
        const auto j = armJoints (pose, limbs, left);
        const auto forearm = j.hand - j.elbow;
        juce::Path arm;
        arm.startNewSubPath (j.shoulder);
        // The elbow is the curve's control point, so the arm bends smoothly near it rather than
        // through it.
        arm.quadraticTo (j.elbow, j.hand);
        g.setColour (palette::ink);
        g.strokePath (arm, roundStroke (limbs.armWidth + characterInk * 0.9f));
        g.setColour (limbs.limbColour);
        g.strokePath (arm, roundStroke (limbs.armWidth));
        // The glove points along the forearm, from elbow to hand.
        drawGlove (g, j.hand, std::atan2 (forearm.y, forearm.x), limbs.gloveSize, left ? pose.fistLeft : pose.fistRight);
    }
}

Limbs mirroredLimbs (juce::Point<float> hip, juce::Point<float> shoulder, float armLength, float legWidth,
                     float armWidth, float gloveSize, float shoeSize, juce::Colour shoeColour)
{
    Limbs l;
    // Only the right-side points are given; the left ones are mirrored across x = 0.
    l.hipLeft = { -hip.x, hip.y };
    l.hipRight = hip;
    l.shoulderLeft = { -shoulder.x, shoulder.y };
    l.shoulderRight = shoulder;
    l.armLength = armLength;
    l.legWidth = legWidth;
    l.armWidth = armWidth;
    l.gloveSize = gloveSize;
    l.shoeSize = shoeSize;
    l.shoeColour = shoeColour;
    return l;
}

Pose standingPose (float feetApart, float armLeft, float armRight)
{
    Pose p;
    // Feet are placed symmetrically about x = 0; every field not set here keeps its default.
    p.footLeftX = -feetApart;
    p.footRightX = feetApart;
    p.armLeft = armLeft;
    p.armRight = armRight;
    return p;
}

void drawSoot (juce::Graphics& g, juce::Point<float> centre, const Pose& pose, const SootMarks& marks)
{
    // No soot is drawn until pose.soot is positive, and the mark alpha scales with it.
    if (pose.soot <= 0.0f)
        return;
    // Seeding from the pose seed plus the marks' offset gives the same spots every frame.
    Rng rng ((std::uint64_t) (pose.seed + marks.seedOffset));
    g.setColour (palette::ink.withAlpha (marks.alpha * pose.soot));
    for (int i = 0; i < marks.count; ++i)
        g.fillEllipse (centre.x + rng.range (marks.x.getStart(), marks.x.getEnd()),
                       centre.y + rng.range (marks.y.getStart(), marks.y.getEnd()),
                       rng.range (marks.width.getStart(), marks.width.getEnd()),
                       rng.range (marks.height.getStart(), marks.height.getEnd()));
}

juce::Path drawRoundBody (juce::Graphics& g, juce::Point<float> c, float r, juce::Point<float> depthOffset,
                          juce::Colour depthColour, juce::Colour rimColour)
{
    juce::Path depth;
    // The depth disc is the same circle shifted by depthOffset, drawn first so the rim sits over
    // it.
    depth.addEllipse (c.x - r + depthOffset.x, c.y - r + depthOffset.y, 2.0f * r, 2.0f * r);
    g.setColour (depthColour);
    g.fillPath (depth);
    g.setColour (palette::ink);
    g.strokePath (depth, juce::PathStrokeType (characterInk));

    juce::Path rim;
    rim.addEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r);
    fillShaded (g, rim, rimColour, 0.3f);
    // The rim is filled but not outlined; the caller strokes the returned path later, so items
    // drawn in between, such as lugs, end up under its outline.
    return rim;
}

void drawHeadInRim (juce::Graphics& g, juce::Point<float> c, float hr, juce::Colour colour, float shade,
                    float shineWidth, float headInk, const juce::Path& rim, float rimInk)
{
    juce::Path head;
    head.addEllipse (c.x - hr, c.y - hr, 2.0f * hr, 2.0f * hr);
    fillShaded (g, head, colour, shade);
    highlight (g, head, juce::Colours::white, 0.7f, shineWidth);
    g.setColour (palette::ink);
    g.strokePath (head, juce::PathStrokeType (headInk));
    // The rim outline is stroked after the head, which is why the rim path is passed in.
    g.strokePath (rim, juce::PathStrokeType (rimInk));
}

} // namespace artgen::scene
