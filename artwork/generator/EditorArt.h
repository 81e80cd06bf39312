#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artgen
{

// Draws the editor's own image with this file name (backdrops, plates, panels, the unused
// four). Same contract as drawSceneImage: thread-safe, null image for an unknown name.
juce::Image drawEditorImage (const juce::String& fileName, int width, int height, bool hasAlpha);

// The drawings by what they draw.
juce::Image drawFunBackdrop();              // background.png
juce::Image drawBackdropRedo();             // background-redo.png
juce::Image drawBypassClean();              // bypass-clean.png
juce::Image drawReferenceMockup();          // reference-mockup.png
juce::Image drawBottomFirePatch();          // bottom_fire_background_patch.png
juce::Image drawSeriousBackdrop();          // serious_background.png
juce::Image drawHeaderByline();             // header_byline.png
juce::Image drawDetailsPanel();             // details_panel.png
juce::Image drawDetailsTexture();           // details_texture.png
juce::Image drawButtonPlate (juce::Rectangle<int> place, const juce::String& label); // button_*.png
juce::Image drawReadoutBezel();             // readout_bezel.png

} // namespace artgen
