#pragma once

// The stage's pictures: the platform, the foreground figures, the four characters' atlases,
// the fires and the smoke. Each is drawn from nothing with juce::Graphics; the atlases follow
// the cell grids of the frame tables, so every drawing lands in the cell the stage cuts.

#include "artwork/generator/Style.h"

#include <juce_graphics/juce_graphics.h>

namespace artgen::scene
{

// "reference-platform.png": the level platform drawn in design units and turned into the
// artwork's own tilted pixels; its alpha is what the stage measures its surface from.
juce::Image drawReferencePlatform (int width, int height);

// "foreground.png": the four calm figures in their rectangles of the foreground art.
juce::Image drawForeground (int width, int height);

// The character atlases (idle, nervous, burning and special loops); null for other names.
juce::Image drawCharacterAtlas (const juce::String& fileName, int width, int height);

// Fire atlases: body fire, small attachment fire and the three bottom layers; null otherwise.
juce::Image drawFireAtlas (const juce::String& fileName, int width, int height);

// "smoke_cover_atlas.png" (RGB) and "smoke_puff.png" (RGBA); null otherwise.
juce::Image drawSmokeImage (const juce::String& fileName, int width, int height, bool hasAlpha);

} // namespace artgen::scene
