// Stand-in bodies; replaced as the stage is built.
#include "scene/PlatformCharacterScene.h"

#include <cmath>

namespace panicplatformview
{

void PlatformCharacterScene::setDisplayedSaturation (double value)
{
    // A non-finite value falls back to 2; otherwise it is clamped to 0..10, so 12.5 becomes 10.
    const auto s = std::isfinite (value) ? (float) juce::jlimit (0.0, 10.0, value) : 2.0f;
    // The comparison comes after clamping, so calls with 12 and then 15 both land on 10 and the
    // second returns early.
    if (s == displayedSaturation)
        return;

    displayedSaturation = s;
    smokeEffects.setDisplayedSaturation ((double) s);
}

void PlatformCharacterScene::setTilt (double value)
{
    // Clamped to -4.5..4.5, with 0 for a non-finite value; -7 becomes -4.5.
    const auto t = std::isfinite (value) ? juce::jlimit (-4.5, 4.5, value) : 0.0;
    if (t == tilt)
        return;

    tilt = t;
    geometryDirty = true;
}

void PlatformCharacterScene::setMixPercent (double mixPercent)
{
    // Mix is inverted into a cover fraction: 25 gives 1 - 0.25 = 0.75, 150 gives -0.5 and is
    // clamped to 0.
    const auto cover = std::isfinite (mixPercent) ? (float) juce::jlimit (0.0, 1.0, 1.0 - mixPercent / 100.0) : 0.0f;
    if (cover == smokeEffects.coverAmount)
        return;

    smokeEffects.coverAmount = cover;

    // The callback runs only while showing; a hidden change marks the geometry dirty instead.
    if (isShowing())
    {
        if (onSmokeCoverChanged)
            onSmokeCoverChanged();
    }
    else
    {
        geometryDirty = true;
    }
}

void PlatformCharacterScene::setSmokeExclusions (const std::array<juce::Rectangle<float>, 2>& areas)
{
    if (areas != smokeEffects.exclusions)
    {
        smokeEffects.exclusions = areas;
        smokeEffects.rebuildClips();
    }
}

// Draws nothing.
void PlatformCharacterScene::paint (juce::Graphics&) {}

} // namespace panicplatformview
