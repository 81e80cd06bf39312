#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artgen
{

// Draws the scene image with this file name (platform, foreground, sprite atlases, fires,
// smoke) at the given size; an RGB image when hasAlpha is false, else ARGB. The generator
// calls it once for every catalogue entry marked `scene`, possibly from several threads at
// once, so it must keep no shared mutable state. An unknown name returns a null image.
juce::Image drawSceneImage (const juce::String& fileName, int width, int height, bool hasAlpha);

} // namespace artgen
