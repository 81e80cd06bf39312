/*
 * Paints the editor's own surface under its children. paint chooses by the serious flag: Serious
 * paints straight into the window, reading each dial's current minimum and maximum on every paint
 * for the range labels, while Fun prepares funSurface for the window's size and hands it a
 * callback that runs paintFun. Both paths take the scale from the width alone, width / 1448.
 * compositeBackdrop changes the backdrop image itself, apart from painting.
 */
#include "editor/KorvaneEditorPainting.h"

#include "editor/KorvaneEditor.h"

#include "editor/DialReadouts.h"
#include "editor/KorvaneEditorLayout.h"
#include "editor/KorvaneFonts.h"
#include "editor/KorvanePalette.h"

namespace korvanepainting
{
namespace
{
// Design units; at the first 900-pixel width s is about 0.6215, so the amber bar lands near 46.0,
// 48.5 with a size of about 3.1 x 55.9 pixels.
const juce::Rectangle<float> headerBylinePlace { 98, 136, 294, 37 };
const juce::Rectangle<float> amberBar { 74, 78, 5, 90 };

// Centres of the range-end labels: for dial i, entry 2i is its minimum, 2i + 1 its maximum.
// They all sit on the line y = 653, each label 100 x 32 units.
const std::array<float, 8> seriousRangeCentreXs { 119, 339, 449, 669, 782, 997, 1107, 1334 };
constexpr float rangeLabelCentreY = 653;
constexpr float rangeLabelWidth = 100;
constexpr float rangeLabelHeight = 32;

juce::Rectangle<float> scaled (juce::Rectangle<float> design, float s)
{
    return { design.getX() * s, design.getY() * s, design.getWidth() * s, design.getHeight() * s };
}

void drawIfValid (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> destination)
{
    if (image.isValid())
        g.drawImage (image, destination, juce::RectanglePlacement::stretchToFit, false);
}

// The paper fill shows wherever a backdrop is invalid; high resampling is set because every image
// is stretched to the window's scale.
void beginSurface (juce::Graphics& g)
{
    g.fillAll (korvanepalette::paper);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
}
} // namespace

void compositeBackdrop (juce::Image& backdrop, const juce::Image& redo, const juce::Image& bottomFirePatch)
{
    // Drawing into an invalid image would reach a graphics context that does not exist.
    if (! backdrop.isValid())
        return;

    if (redo.isValid())
    {
        // Each patch gets its own Graphics, so the clip cut for the redo does not confine the fire
        // patch; the redo is drawn at 0, 0 in backdrop pixels, and only its part inside the redo
        // area lands.
        juce::Graphics g (backdrop);
        g.reduceClipRegion (korvanelayout::backdropRedoArea);
        g.drawImageAt (redo, 0, 0);
    }

    if (bottomFirePatch.isValid())
    {
        juce::Graphics g (backdrop);
        g.drawImageAt (bottomFirePatch, korvanelayout::bottomFirePatchOrigin.x, korvanelayout::bottomFirePatchOrigin.y);
    }
}

void paintSerious (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::Image& backdrop,
                   const juce::Image& headerByline, const std::array<juce::Range<double>, 4>& dialRanges)
{
    beginSurface (g);
    drawIfValid (g, backdrop, bounds);

    const float s = bounds.getWidth() / static_cast<float> (korvanelayout::designWidth);
    drawIfValid (g, headerByline, scaled (headerBylinePlace, s));

    g.setColour (korvanepalette::seriousAmber);
    g.fillRect (scaled (amberBar, s));

    g.setColour (korvanepalette::seriousInk);
    g.setFont (korvanefonts::liveFont (23.0f * s, false));
    for (size_t dial = 0; dial < dialRanges.size(); ++dial)
    {
        // For dial 2, end 1 picks entry 5, centre x 997; at scale 1 its label box is 947, 637, 100
        // x 32.
        const std::array<double, 2> ends { dialRanges[dial].getStart(), dialRanges[dial].getEnd() };
        for (size_t end = 0; end < ends.size(); ++end)
        {
            const float cx = seriousRangeCentreXs[2 * dial + end];
            const juce::Rectangle<float> place { cx * s - rangeLabelWidth * 0.5f * s, rangeLabelCentreY * s - rangeLabelHeight * 0.5f * s,
                                                 rangeLabelWidth * s, rangeLabelHeight * s };
            // The text is built from the dial's index and the end's value; a text that does not
            // fit is shortened with an ellipsis.
            g.drawText (korvanereadouts::rangeLabelText (dial, ends[end]), place, juce::Justification::centred, true);
        }
    }
}

void paintFun (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::Image& backdrop,
               const juce::Image& bypassCleanPlate, const juce::Image& bypassPlate)
{
    beginSurface (g);
    drawIfValid (g, backdrop, bounds);

    const float s = bounds.getWidth() / static_cast<float> (korvanelayout::designWidth);
    // At scale 1 the clean plate covers 1048, 37, 243 x 64, and the lettered plate is drawn over
    // it at 1003, 37.
    const auto plate = korvanelayout::originalBypassPlateDesign.toFloat();
    drawIfValid (g, bypassCleanPlate, scaled (plate, s));
    drawIfValid (g, bypassPlate, scaled (plate.translated (korvanelayout::bypassPlateShift, 0.0f), s));
}
} // namespace korvanepainting

void KorvaneEditor::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    if (serious)
    {
        std::array<juce::Range<double>, 4> ranges;
        for (size_t k = 0; k < dials.size(); ++k)
            ranges[k] = { dials[k].getMinimum(), dials[k].getMaximum() };
        korvanepainting::paintSerious (g, bounds, seriousBackground, headerByline, ranges);
    }
    else
    {
        funSurface.useForSize (getWidth(), getHeight());
        funSurface.draw (g, 0, getLocalBounds(), [this, bounds] (juce::Graphics& sg)
        {
            korvanepainting::paintFun (sg, bounds, background, bypassCleanPlate, bypassPlate);
        }, true);
    }
}
