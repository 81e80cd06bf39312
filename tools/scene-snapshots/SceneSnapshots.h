#pragma once

// calderine-scene-snapshots: each set of pictures is one function that draws into the output
// folder and says whether every picture was written; the table in SceneSnapshots.cpp lists
// them. The helpers below draw the stage's parts the way the stage places them.

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace scenesnapshots
{

/** The 1448 x 1086 design canvas. */
inline constexpr int designWidth = 1448, designHeight = 1086;

/** An image of the compiled-in catalogue, decoded once. */
juce::Image sceneImage (const char* fileName);

/** The 8 frames of bottom-fire layer 0 (simmer), 1 (medium) or 2 (wide), in step order. */
const std::array<juce::Image, 8>& bottomFireFrames (size_t layer);

/** A design canvas of the stage's colours: the editor's background, darkened so that fire and
    smoke stand out, or plain dark when `withBackground` is false. */
juce::Image stageCanvas (float scale, bool withBackground = true);

/** The layers of the bottom fire in use at `saturation`, at fire step `fireStep`, placed and
    clipped to the stage window as the stage paints them. */
void drawBottomFire (juce::Graphics& g, const juce::AffineTransform& designToImage, double saturation, size_t fireStep);

/** A thin outline just outside a design-space rectangle. */
void outlineArea (juce::Graphics& g, const juce::AffineTransform& designToImage, juce::Rectangle<float> area, juce::Colour colour);

/** A cross marking a design-space point. */
void markPoint (juce::Graphics& g, const juce::AffineTransform& designToImage, juce::Point<float> point, juce::Colour colour);

/** Text on a dark plate, for labels drawn over the stage. */
void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area);

/** A number written with a fixed count of digits after the point ("2.5000002"). */
juce::String decimal (double value, int digits);

// The sets of pictures.
bool drawSmokePictures (const juce::File& folder);
bool drawStagePictures (const juce::File& folder);
/** The stage in motion at 12 frames a second, each sequence in a sub-folder of numbered frames
    with a strip and the frames' captions: calm (12 s at tilt 0 and saturation 3, so that
    specials come), burning (3 s at 7, with puffs), nervous (3 s at 4.5) and input-run (every
    input moving; each frame shows the picture repainted only where the stage asked beside the
    stage painted whole, with the count of pixels that differ). The stage is shown in a window
    so that it animates; its clock is driven with injected times. */
bool drawAnimationPictures (const juce::File& folder);

} // namespace scenesnapshots
