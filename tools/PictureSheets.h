#pragma once

// What the picture tools share: images from the compiled-in catalogue (or a folder of drawn
// PNGs), titles and captions in the artwork's hand lettering, strips of frames on
// checkerboards, and writing a PNG.

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace picturesheets
{

/** An image of the catalogue by file name, or the file of that name in `folder` when one is
    given; a null image when there is none. */
juce::Image loadArtwork (const char* fileName, const juce::File& folder = {});

/** A grey checkerboard that shows where a picture is transparent. */
void drawCheckerboard (juce::Graphics& g, juce::Rectangle<float> area);

/** A row's title, left-aligned in `area`. */
void drawTitle (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area);

/** A small caption, centred in `area`. */
void drawCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area);

struct StripStyle
{
    float frameHeight = 150.0f;
    float maxFrameWidth = 360.0f;
    float gap = 8.0f;
    float captionHeight = 22.0f;
};

/** The scale at which a frame of this size is shown in a strip. */
float stripScale (juce::Rectangle<int> frame, const StripStyle& style = {});

/** Draws `frames` side by side from `topLeft`, each on a checkerboard with its caption below.
    `decorate`, when given, marks up each frame: it gets the frame's index, its box on the
    sheet and the scale from frame pixels to the sheet. Returns the width of the strip. */
float drawStrip (juce::Graphics& g, juce::Point<float> topLeft, const std::vector<juce::Image>& frames,
                 const std::vector<juce::String>& captions, const StripStyle& style = {},
                 const std::function<void (size_t, juce::Rectangle<float>, float)>& decorate = {});

/** The width `drawStrip` needs for frames of these sizes. */
float stripWidth (const std::vector<juce::Image>& frames, const StripStyle& style = {});

/** Writes `image` as a PNG, replacing the file; says on stderr when it cannot. */
bool writePng (const juce::Image& image, const juce::File& file);

} // namespace picturesheets
