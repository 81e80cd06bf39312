/*
 * Helpers for drawing and saving picture sheets. loadArtwork reads an image from a given folder or
 * from the compiled-in resource table. drawStrip lays frames out left to right at the scale
 * stripScale picks, each on a checkerboard, with an optional caption and an optional decorate
 * callback. stripWidth predicts that same width, so a sheet can be sized before anything is drawn
 * on it. Titles and captions both go through artgen::drawLettering, and writePng saves the
 * finished sheet.
 */
#include "PictureSheets.h"

#include "KorvaneArtwork.h"
#include "artwork/generator/Style.h"

#include <cmath>
#include <iostream>

namespace picturesheets
{

juce::Image loadArtwork (const char* fileName, const juce::File& folder)
{
    // A non-default folder takes precedence, and then the catalogue is not searched at all, so a
    // file missing from the folder gives a null image.
    if (folder != juce::File())
        return juce::ImageFileFormat::loadFrom (folder.getChildFile (fileName));

    for (int i = 0; i < KorvaneArtwork::namedResourceListSize; ++i)
        if (juce::String (KorvaneArtwork::originalFilenames[i]) == fileName)
        {
            int size = 0;
            const auto* data = KorvaneArtwork::getNamedResource (KorvaneArtwork::namedResourceList[i], size);
            return data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
        }
    return {};
}

void drawCheckerboard (juce::Graphics& g, juce::Rectangle<float> r)
{
    g.setColour (juce::Colour (0xff8fa3b3));
    g.fillRect (r);
    g.setColour (juce::Colour (0xff9fb3c3));
    // Rows are 12 px high and alternate in offset, with 12 px squares every 24 px; for example,
    // the second row has fmod(1, 2) = 1, so it starts 12 px in. The intersection clips squares at
    // the right and bottom edges.
    for (float y = r.getY(); y < r.getBottom(); y += 12.0f)
        for (float x = r.getX() + (std::fmod ((y - r.getY()) / 12.0f, 2.0f) < 1.0f ? 0.0f : 12.0f); x < r.getRight(); x += 24.0f)
            g.fillRect (juce::Rectangle<float> (x, y, 12.0f, 12.0f).getIntersection (r));
}

void drawTitle (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area)
{
    artgen::drawLettering (g, text, area, 16.0f, 2.4f, artgen::palette::ink, juce::Justification::centredLeft);
}

void drawCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area)
{
    artgen::drawLettering (g, text, area, 10.0f, 1.6f, artgen::palette::ink, juce::Justification::centred);
}

float stripScale (juce::Rectangle<int> frame, const StripStyle& style)
{
    // The tighter of the two limits wins: a 300 x 100 frame with the defaults gets min(150/100,
    // 360/300) = 1.2 and is shown at 360 x 120.
    return juce::jmin (style.frameHeight / (float) frame.getHeight(), style.maxFrameWidth / (float) frame.getWidth());
}

float stripWidth (const std::vector<juce::Image>& frames, const StripStyle& style)
{
    float width = 0.0f;
    for (const auto& frame : frames)
        width += (float) frame.getWidth() * stripScale (frame.getBounds(), style) + style.gap;
    // Like drawStrip's return value, this includes one gap after the last frame.
    return width;
}

float drawStrip (juce::Graphics& g, juce::Point<float> topLeft, const std::vector<juce::Image>& frames,
                 const std::vector<juce::String>& captions, const StripStyle& style,
                 const std::function<void (size_t, juce::Rectangle<float>, float)>& decorate)
{
    float x = topLeft.x;
    for (size_t i = 0; i < frames.size(); ++i)
    {
        const auto& frame = frames[i];
        const float scale = stripScale (frame.getBounds(), style);
        const juce::Rectangle<float> box (x, topLeft.y, (float) frame.getWidth() * scale, (float) frame.getHeight() * scale);
        drawCheckerboard (g, box);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (frame, box);
        if (decorate)
            decorate (i, box, scale);
        // Captions always sit frameHeight + 3 below the top, even when a width-limited frame is
        // shorter; frames beyond the captions' count stay uncaptioned.
        if (i < captions.size())
            drawCaption (g, captions[i], { x, topLeft.y + style.frameHeight + 3.0f, box.getWidth(), style.captionHeight - 8.0f });
        x += box.getWidth() + style.gap;
    }
    return x - topLeft.x;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // JUCE's FileOutputStream appends to an existing file, so deleting the file first makes the
    // write replace it.
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out))
        return true;

    std::cerr << "cannot write " << file.getFullPathName() << "\n";
    return false;
}

} // namespace picturesheets
