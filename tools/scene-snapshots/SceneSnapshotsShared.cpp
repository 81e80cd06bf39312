/*
 * Supplies the helpers every picture set shares: artwork images decoded on first use and kept, the
 * eight bottom-fire frames of each layer cut once from their atlases, a darkened canvas the size
 * of the design canvas, and small drawing aids for the fire, outlines, point marks and labels. The
 * design-space helpers take the caller's design-to-image transform, so the same code serves any
 * scale. sceneImage feeds both bottomFireFrames and stageCanvas, and drawBottomFire draws the
 * frames bottomFireFrames returns.
 */
#include "SceneSnapshots.h"

#include "PictureSheets.h"
#include "artwork/generator/Style.h"
#include "scene/BottomFire.h"
#include "scene/FrameTables.h"

#include <map>

namespace scenesnapshots
{

juce::Image sceneImage (const char* fileName)
{
    // The cache is keyed by file name; operator[] inserts an invalid image for a new name, so a
    // name whose load failed is tried again on the next call.
    static std::map<juce::String, juce::Image> decoded;
    auto& image = decoded[fileName];
    if (! image.isValid())
        image = picturesheets::loadArtwork (fileName);
    return image;
}

const std::array<juce::Image, 8>& bottomFireFrames (size_t layer)
{
    // Built once, on the first call: layer i's eight frames are sub-images clipped from atlas i by
    // the source rectangles of that layer's frame table.
    static const auto all = []
    {
        namespace pv = panicplatformview;
        const std::array<std::pair<const char*, const std::array<pv::AnimationFrame, 8>*>, 3> layers { {
            { "bottom_simmer_atlas.png", &pv::bottomSimmerFireFrames },
            { "bottom_medium_atlas.png", &pv::bottomMediumFireFrames },
            { "bottom_fire_atlas.png", &pv::bottomWideFireFrames },
        } };
        std::array<std::array<juce::Image, 8>, 3> frames;
        for (size_t i = 0; i < layers.size(); ++i)
        {
            const auto atlas = sceneImage (layers[i].first);
            for (size_t f = 0; f < 8; ++f)
                frames[i][f] = atlas.getClippedImage ((*layers[i].second)[f].source);
        }
        return frames;
    }();
    // A layer index past the last is clamped to the wide layer, so layer 5 gives layer 2's frames.
    return all[juce::jmin (layer, all.size() - 1)];
}

juce::Image stageCanvas (float scale, bool withBackground)
{
    // The size is the design size times the scale, rounded: at 0.4 that is 1448 x 0.4 = 579.2 ->
    // 579 by 1086 x 0.4 = 434.4 -> 434.
    juce::Image canvas (juce::Image::RGB, juce::roundToInt ((float) designWidth * scale),
                        juce::roundToInt ((float) designHeight * scale), true);
    juce::Graphics g (canvas);
    g.fillAll (artgen::palette::stageNight.darker (0.6f));
    if (withBackground)
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImageTransformed (sceneImage ("background.png"), juce::AffineTransform::scale (scale));
        // A 35% black wash over the background, so that fire and smoke drawn later stand out.
        g.fillAll (juce::Colours::black.withAlpha (0.35f));
    }
    return canvas;
}

void drawBottomFire (juce::Graphics& g, const juce::AffineTransform& designToImage, double saturation, size_t fireStep)
{
    const auto layers = panicplatformview::bottomFireLayersForSaturation (saturation);
    // The saved state restores the caller's transform and clip once the fire is drawn.
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (designToImage);
    // The clip is set after the transform is added, so the rectangle is given in design units.
    g.reduceClipRegion (panicplatformview::bottomFireClipScene.toNearestInt());
    for (size_t layer = 0; layer < layers.placements.size(); ++layer)
        if (layers.placements[layer].inUse)
            g.drawImageTransformed (bottomFireFrames (layer)[fireStep % 8], layers.placements[layer].transform, false);
}

void outlineArea (juce::Graphics& g, const juce::AffineTransform& designToImage, juce::Rectangle<float> area, juce::Colour colour)
{
    g.setColour (colour);
    // The rectangle is expanded by one pixel after it is transformed, so the 1-px line lies just
    // outside the area at any scale.
    g.drawRect (area.transformedBy (designToImage).expanded (1.0f), 1.0f);
}

void markPoint (juce::Graphics& g, const juce::AffineTransform& designToImage, juce::Point<float> point, juce::Colour colour)
{
    // Black arms 7 px long and 4 px thick go under coloured arms 6 px long and 2 px thick, so the
    // cross reads on light and dark ground.
    const auto p = point.transformedBy (designToImage);
    g.setColour (juce::Colours::black);
    g.drawLine (p.x - 7.0f, p.y, p.x + 7.0f, p.y, 4.0f);
    g.drawLine (p.x, p.y - 7.0f, p.x, p.y + 7.0f, 4.0f);
    g.setColour (colour);
    g.drawLine (p.x - 6.0f, p.y, p.x + 6.0f, p.y, 2.0f);
    g.drawLine (p.x, p.y - 6.0f, p.x, p.y + 6.0f, 2.0f);
}

void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area)
{
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.fillRoundedRectangle (area, 4.0f);
    // The text is inset 6 px across and 2 px down, at half the plate's height but no more than 12.
    artgen::drawLettering (g, text, area.reduced (6.0f, 2.0f), juce::jmin (12.0f, area.getHeight() * 0.5f), 1.6f,
                           artgen::palette::cream, juce::Justification::centredLeft);
}

juce::String decimal (double value, int digits)
{
    return juce::String (value, digits);
}

} // namespace scenesnapshots
