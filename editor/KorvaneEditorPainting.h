#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The editor's own surface beneath its children, in the 1448 x 1086 design space scaled to the
// window by its width. Every image may be invalid: an invalid image is skipped and the rest is
// still drawn.
namespace korvanepainting
{
// The Fun backdrop: the stage artwork with two patches composited in, the redone region around
// the tilt dial (replacing the pixels there) and the strip above the bottom fire (blended over).
// A patch is composited only when it and the backdrop are valid images.
void compositeBackdrop (juce::Image& backdrop, const juce::Image& redo, const juce::Image& bottomFirePatch);

// Serious: the paper fill, the Serious backdrop, the header byline, the amber bar and the eight
// range-end labels (minimum and maximum of each dial's range, in editor order, in the dial's
// own unit).
void paintSerious (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::Image& backdrop,
                   const juce::Image& headerByline, const std::array<juce::Range<double>, 4>& dialRanges);

// Fun: the paper fill, the composited backdrop, the clean bypass plate over the plate's place
// and the lettered plate moved to the left.
void paintFun (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::Image& backdrop,
               const juce::Image& bypassCleanPlate, const juce::Image& bypassPlate);
} // namespace korvanepainting
