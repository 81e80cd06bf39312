// Stand-in bodies; replaced as the stage is built.
#include "scene/SmokeEffects.h"

namespace panicplatformview
{

SmokeEffects::SmokeEffects (juce::Image coverAtlasToUse, juce::Image puffImageToUse)
    : coverAtlas (std::move (coverAtlasToUse)),
      puffImage (std::move (puffImageToUse))
{
    coverFrameOffset = (size_t) random.nextInt (16);
    coverFrame = coverFrameOffset;
}

SmokeEffects::~SmokeEffects() = default;

void SmokeEffects::rebuildClips() {}

void SmokeEffects::cacheLayerTips (size_t, const std::array<juce::Image, 8>&) {}

juce::Rectangle<float> SmokeEffects::setDisplayedSaturation (double s)
{
    displayedSaturation = std::isfinite (s) ? (float) juce::jlimit (0.0, 10.0, s) : 2.0f;
    return {};
}

juce::Rectangle<float> SmokeEffects::update (double, float, size_t, bool)
{
    return {};
}

bool SmokeEffects::findOrigin (float, size_t, juce::Point<float>&)
{
    return false;
}

juce::Rectangle<float> SmokeEffects::puffBounds (size_t) const
{
    return {};
}

bool SmokeEffects::underlyingDamageVisible (juce::Rectangle<float>) const
{
    return true;
}

void SmokeEffects::paint (juce::Graphics&, const juce::AffineTransform&) const {}

void SmokeEffects::paintCoverOnly (juce::Graphics&, const juce::AffineTransform&) const {}

} // namespace panicplatformview
