#pragma once

#include <juce_graphics/juce_graphics.h>

// Drawing of the two dial looks. Angles are in radians, clockwise from twelve o'clock, as the
// framework's rotary sliders use them.
namespace calderineserious
{
// Draws the knurled grip ring and the visible side wall of one Serious knob centred at `centre`,
// `scale` pixels per grip unit, turned by `angle`; the ridge highlights are dimmed a little more
// for each column to the right. The flat centre (radius 101 units) is left untouched. Draws
// nothing when `scale` is not a positive finite number or `angle` is not finite. Leaves the
// context's state as it found it.
void drawGrip (juce::Graphics& g, juce::Point<float> centre, float scale, float angle, int column);
} // namespace calderineserious

namespace korvanedials
{
// The pointer angle for a proportional position p of the travel from `startAngle` to `endAngle`.
float pointerAngle (float startAngle, float endAngle, float proportion) noexcept;

// The Serious pointer capsule from `pointerStart` to `pointerEnd` design units from `centre`,
// with its drop shadow and, when `focused`, the amber focus ring.
void drawSeriousPointer (juce::Graphics& g, juce::Point<float> centre, float scale, float angle,
                         float pointerStart, float pointerEnd, bool focused);

// The Fun paper pointer bar turning over the dial painted in the background artwork, centred in
// `area` and sized by its smaller side.
void drawFunPointer (juce::Graphics& g, juce::Rectangle<float> area, float angle, bool focused);
} // namespace korvanedials
