#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where the editor puts things. Everything is placed in a 1448 x 1086 design space (4:3, one
// unit per pixel of the full-size artwork) and scaled to the window by its width alone. Dials
// and readouts are in the editor's order: 0 drive, 1 tilt, 2 output, 3 mix.
namespace korvanelayout
{
constexpr int designWidth = 1448;
constexpr int designHeight = 1086;

using Rects = std::array<juce::Rectangle<float>, 4>;

// Fun: the dials lie over the dial bodies painted in the backdrop, the readouts on its plates.
inline const Rects funHitBounds { { { 171, 859, 133, 132 }, { 676, 676, 102, 104 }, { 936, 862, 128, 125 }, { 1184, 860, 132, 130 } } };
inline const Rects funValueBounds { { { 177, 1000, 112, 35 }, { 665, 845, 118, 35 }, { 935, 1000, 118, 35 }, { 1188, 1000, 119, 35 } } };
// Serious: four equal knobs in a row, a readout bezel under each.
inline const Rects seriousHitBounds { { { 98, 393, 254, 252 }, { 432, 393, 254, 252 }, { 764, 393, 254, 252 }, { 1092, 393, 254, 252 } } };
inline const Rects seriousValueBounds { { { 145, 692, 166, 66 }, { 476, 692, 167, 66 }, { 807, 692, 166, 66 }, { 1131, 692, 184, 66 } } };

// The centres of the Serious knob faces in the backdrop, and where each knob's pointer starts
// and ends (distance from the centre).
inline const std::array<juce::Point<float>, 4> seriousFaceCentres { { { 223, 514 }, { 558, 514 }, { 888, 514 }, { 1218, 514 } } };
constexpr std::array<float, 4> seriousPointerStarts { 49, 34, 50, 49 };
constexpr std::array<float, 4> seriousPointerEnds { 88, 81, 88, 88 };

inline const juce::Rectangle<float> funBypassBounds { 1007, 39, 235, 57 };
inline const juce::Rectangle<float> seriousBypassBounds { 1033, 85, 182, 71 };
inline const juce::Rectangle<float> funDetailsBounds { 1280, 50, 100, 35 };
inline const juce::Rectangle<float> seriousDetailsBounds { 1224, 85, 159, 71 };

// The details pane's top left and width; its height is the pane's own design height.
inline const juce::Point<float> detailsPaneOrigin { 804, 212 };
constexpr float detailsPaneWidth = 576;

// The stage window of the Fun backdrop, where the animation and the smoke cover play.
inline const juce::Rectangle<float> stageWindow { 16, 16, 1416, 754 };

// The bypass plate's place in the backdrop artwork, and how far to the left the window shows
// it (its lettering moves, the plate's place is covered by the clean plate).
inline const juce::Rectangle<int> originalBypassPlateDesign { 1048, 37, 243, 64 };
constexpr float bypassPlateShift = -45.0f;

// Patches composited into the Fun backdrop: the redone region around the tilt dial, and the
// strip above the bottom fire.
inline const juce::Rectangle<int> backdropRedoArea { 545, 674, 370, 265 };
inline const juce::Point<int> bottomFirePatchOrigin { 16, 640 };

// Pixels per design unit for a window `width` pixels wide (single precision).
inline float scaleForWidth (int width) noexcept
{
    return static_cast<float> (width) / static_cast<float> (designWidth);
}

// A design rectangle in pixels: each of x, y, w and h scaled and rounded on its own (halves to
// the even neighbour), so that equal design sizes stay equal at every scale.
inline juce::Rectangle<int> toPixels (juce::Rectangle<float> design, float scale) noexcept
{
    return { juce::roundToInt (design.getX() * scale), juce::roundToInt (design.getY() * scale),
             juce::roundToInt (design.getWidth() * scale), juce::roundToInt (design.getHeight() * scale) };
}
} // namespace korvanelayout
