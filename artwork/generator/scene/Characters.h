#pragma once

// The four stage characters, each one parametric drawing in its own units (origin on the
// ground between the feet, y down). The stage shows each at several scales; these are the
// places the loops and the fires are laid out around.

#include "artwork/generator/scene/CharacterParts.h"

namespace artgen::scene
{

// Body centres (relative to the ground point) and body radii, in character units.
inline constexpr float bassDrumCentreY = -112.0f, bassDrumRadius = 75.0f;
inline constexpr float bassGuitarBodyY = -100.0f;
inline constexpr float tambourineCentreY = -105.0f, tambourineRadius = 55.0f;
inline constexpr float cymbalCentreY = -207.0f, cymbalRadius = 76.0f;

// What a drawing holds besides the figure: props of the specials.
struct Extras
{
    float nailShine = 0.0f;    // bass drum: sparkle on the freshly blown nails
    float blowPuff = 0.0f;     // bass drum: the breath blown at the nails
    float shellRaise = 0.0f;   // bass drum: the shell raised on stretched legs, feet still on the ground (units)
    float stringBuzz = 0.0f;   // bass guitar: strings vibrating
    int notes = 0;             // bass guitar: notes flying off
    float notePhase = 0.0f;
    float discSpin = 0.0f;     // cymbal: the shimmer turning on the disc
    float discTilt = 0.0f;     // cymbal: the disc rocked about its centre (radians)
    float discSquash = 1.0f;   // cymbal: the disc's vertical squash (bowing turns it away)
    float discWiden = 1.0f;    // cymbal: the disc's width along its tilt
    float discRaise = 0.0f;    // cymbal: the disc raised on stretched legs, feet still on the ground (units)
    float jingle = 0.0f;       // tambourine: jingles rattling
};

void drawBassDrum (juce::Graphics& g, const Pose& pose, const Extras& extras = {});
void drawBassGuitar (juce::Graphics& g, const Pose& pose, const Extras& extras = {});
void drawTambourine (juce::Graphics& g, const Pose& pose, const Extras& extras = {});
void drawCymbal (juce::Graphics& g, const Pose& pose, const Extras& extras = {});

// The usual pose of each character (its limbs where its body expects them).
Pose bassDrumPose();
Pose bassGuitarPose();
Pose tambourinePose();
Pose cymbalPose();

} // namespace artgen::scene
