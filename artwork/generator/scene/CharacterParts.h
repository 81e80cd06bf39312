#pragma once

// The pieces every stage character is built from, and the one parametric pose they all take.
//
// A character is drawn in its own units (design units of the stage at the scale the stage
// shows it) with the origin on the ground between its feet and y pointing down, so the same
// drawing serves the calm figure of the foreground art and every cell of every atlas: the
// caller only chooses the transform into pixels.

#include "artwork/generator/Style.h"

#include <juce_graphics/juce_graphics.h>

namespace artgen::scene
{

/** A face's expression. */
struct Expression
{
    float smile = 0.6f;      // -1 frown .. 1 broad smile
    float mouthOpen = 0.0f;  // 0 closed .. 1 wide open (screaming)
    float brows = 0.0f;      // -1 worried (inner ends up) .. 1 cross or focused
    float eyeOpen = 1.0f;    // 0 shut .. 1 open .. 1.4 wide with fright
    float lookX = 0.0f;      // pupil offset, -1 .. 1
    float lookY = 0.0f;
    bool blowing = false;    // lips pursed to blow
    bool teeth = false;      // a toothy grin or a gritted scream
    float blush = 0.35f;
};

/** One pose of a character; every field has a calm default. */
struct Pose
{
    float lean = 0.0f;        // radians, the body turned about the ground point
    float spin = 0.0f;        // radians, the whole figure turned about its body centre (flips)
    float lift = 0.0f;        // the whole figure raised off the ground, units
    float squash = 0.0f;      // > 0 squashed flat, < 0 stretched tall
    float shakeX = 0.0f;      // sideways tremble of the body, units
    float crouch = 0.0f;      // the body sinks onto bending knees by this much; the feet stay put

    // Arms: angle from hanging straight down (0) through sideways (pi/2) to straight up (pi),
    // measured outwards from the body on each side; bend curls the forearm (radians).
    float armLeft = 0.35f, armRight = 0.35f;
    float bendLeft = 0.4f, bendRight = 0.4f;
    bool fistLeft = false, fistRight = false;
    // When set, the hand reaches for this point instead (the elbow bends outwards to get there).
    bool reachLeft = false, reachRight = false;
    juce::Point<float> handLeft, handRight;

    // Feet: sideways position of each foot (units from the ground point, negative is left),
    // and how far each is lifted; knees bend by the difference to the hips.
    float footLeftX = -28.0f, footRightX = 28.0f;
    float footLeftLift = 0.0f, footRightLift = 0.0f;
    float legLength = 1.0f;   // scale of the legs' length (1 = the character's usual)

    Expression face;

    float sweat = 0.0f;       // 0 .. 1: drops flying off
    float sweatPhase = 0.0f;  // 0 .. 1 along their flight
    float flames = 0.0f;      // 0 .. 1: small flames licking the character
    float flamePhase = 0.0f;
    float soot = 0.0f;        // 0 .. 1: scorch marks
    int seed = 0;             // for the few random touches
};

/** The ink outline width every character uses, in its own units. */
inline constexpr float characterInk = 3.2f;

// Rubber-hose limb from a to b, bowed sideways by `bow` units.
void drawLimb (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, float bow, float width,
               juce::Colour colour);

// A white cartoon glove at `wrist`, pointing along `angle` (radians, 0 = right).
void drawGlove (juce::Graphics& g, juce::Point<float> wrist, float angle, float size, bool fist);

// A big round shoe whose sole rests on y = `ground` around x; `facing` is +1 right, -1 left.
void drawShoe (juce::Graphics& g, float x, float ground, float size, float facing, juce::Colour colour);

// Eyes, brows, mouth and cheeks centred at `centre`, `size` wide.
void drawFace (juce::Graphics& g, juce::Point<float> centre, float size, const Expression& e);

// Sweat drops thrown off around a body of `radius` at `centre`.
void drawSweat (juce::Graphics& g, juce::Point<float> centre, float radius, float amount, float phase, int seed);

// A licking flame of `height` rising from `base` (phase 0 .. 1 changes its shape).
void drawFlame (juce::Graphics& g, juce::Point<float> base, float height, float width, float phase, float alpha = 1.0f);

// A music note (eighth note) of `size`, tilted by `angle`.
void drawNote (juce::Graphics& g, juce::Point<float> at, float size, float angle, juce::Colour colour);

// Short motion strokes beside a moving part.
void drawMotionLines (juce::Graphics& g, juce::Point<float> at, float angle, float length, int count, float alpha);

// Arms and legs of a round-bodied character: hips on the body's underside, shoulders on its
// sides. The body itself is drawn by the caller between the legs and the arms.
struct Limbs
{
    juce::Point<float> hipLeft, hipRight, shoulderLeft, shoulderRight;
    float armLength = 60.0f, legWidth = 7.0f, armWidth = 6.5f, gloveSize = 17.0f, shoeSize = 22.0f;
    juce::Colour limbColour = palette::ink, shoeColour = juce::Colour (0xffc0392b);
};

/** Limbs built alike on both sides: hips at (±hip.x, hip.y), shoulders at (±shoulder.x,
    shoulder.y), with the limbs' sizes and the shoes' colour. */
Limbs mirroredLimbs (juce::Point<float> hip, juce::Point<float> shoulder, float armLength, float legWidth,
                     float armWidth, float gloveSize, float shoeSize, juce::Colour shoeColour);

/** A character standing at ease: feet `feetApart` units either side of the ground point,
    arms raised by the given angles. */
Pose standingPose (float feetApart, float armLeft, float armRight);

/** Where a body's scorch marks fall: `count` smudges with centre offsets, widths and heights
    drawn from these ranges, as dark as `alpha` at full soot. */
struct SootMarks
{
    juce::Range<float> x, y, width, height;
    int count;
    float alpha;
    int seedOffset;   // added to the pose's seed, so each body scatters its own marks
};

// The pose's scorch marks around `centre` (nothing when the pose has no soot).
void drawSoot (juce::Graphics& g, juce::Point<float> centre, const Pose& pose, const SootMarks& marks);

// A round, drum-like body of `radius` at `centre`, seen a little from the side: its depth
// showing `depthOffset` behind it, then the shaded rim. Returns the rim, which
// `drawHeadInRim` strokes over the head.
juce::Path drawRoundBody (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Point<float> depthOffset,
                          juce::Colour depthColour, juce::Colour rimColour);

// The head stretched in a round body's rim: shaded, with a shine, outlined, then the rim's
// own outline over it.
void drawHeadInRim (juce::Graphics& g, juce::Point<float> centre, float headRadius, juce::Colour colour, float shade,
                    float shineWidth, float headInk, const juce::Path& rim, float rimInk);

// Draws the legs, then sets the graphics up for the rest of the figure: the pose's transform
// about the body centre `centre`, and the body sunk by the pose's crouch. A figure on the
// ground keeps its feet planted where the pose puts them (its lean, tremble and crouch move
// only the hips); a figure in the air or turning over takes its legs along.
void drawLegsAndPose (juce::Graphics& g, const Pose& pose, const Limbs& limbs, juce::Point<float> centre);
void drawArms (juce::Graphics& g, const Pose& pose, const Limbs& limbs);

// The hand position of an arm (for props held in the hand).
juce::Point<float> handPosition (const Pose& pose, const Limbs& limbs, bool left);

/** The whole-figure transform of a pose: lean about the ground point, spin about `centre`,
    lift and tremble. Apply before drawing the figure's parts. */
juce::AffineTransform poseTransform (const Pose& pose, juce::Point<float> centre);

} // namespace artgen::scene
