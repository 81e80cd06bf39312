// The stage's inputs: saturation, tilt, mix and the smoke exclusions. Each setter keeps its
// value in canonical form, does nothing more when it did not change, and repaints only what
// the change touches while the scene shows; while hidden it only notes that the geometry
// must be brought up to date.
#include "scene/BottomFire.h"
#include "scene/DesignAreas.h"
#include "scene/PlatformCharacterScene.h"

#include <array>
#include <cmath>

namespace panicplatformview
{

void PlatformCharacterScene::setDisplayedSaturation (double value)
{
    const auto s = std::isfinite (value) ? (float) juce::jlimit (0.0, 10.0, value) : 2.0f;
    if (s == displayedSaturation)
        return;

    if (! isShowing())
    {
        displayedSaturation = s;
        smokeEffects.setDisplayedSaturation ((double) s);
        updateIgnitionStates();
        geometryDirty = true;
        return;
    }

    if (geometryDirty)
        updateGeometry();

    constexpr size_t characterCount = 4;
    const auto ignitedBefore = ignited;
    std::array<IgnitionState, characterCount> statesBefore;
    std::array<juce::Rectangle<float>, characterCount> boundsBefore;
    for (size_t i = 0; i < characterCount; ++i)
    {
        statesBefore[i] = characterState (i);
        boundsBefore[i] = characterVisualBounds (i);
    }
    const auto fireBefore = bottomFireVisibleSceneBounds ((double) displayedSaturation);

    const auto smokeArea = smokeEffects.setDisplayedSaturation ((double) s);
    displayedSaturation = s;
    updateIgnitionStates();

    auto area = unionOfAreas (fireBefore, bottomFireVisibleSceneBounds ((double) displayedSaturation));
    for (size_t i = 0; i < characterCount; ++i)
        if (ignited[i] != ignitedBefore[i] || characterState (i) != statesBefore[i])
            area = unionOfAreas (unionOfAreas (area, boundsBefore[i]), characterVisualBounds (i));

    recordedSceneBounds = sceneDesignBounds();
    pendingRepaint = {};

    requestUnderlyingRepaint (area);

    if (! smokeArea.isEmpty())
    {
        const auto smokePixels = pixelBounds (smokeArea);
        if (! smokePixels.isEmpty())
        {
            pendingRepaint = pendingRepaint.getUnion (smokePixels);
            repaint (smokePixels);
        }
    }
}

void PlatformCharacterScene::setTilt (double value)
{
    const auto t = std::isfinite (value) ? juce::jlimit (-4.5, 4.5, value) : 0.0;
    if (t == tilt)
        return;

    const auto before = recordedSceneBounds;
    tilt = t;
    updateIgnitionStates();
    geometryDirty = true;

    if (! isShowing())
        return;

    updateGeometry();

    // The whole animated area turns: repaint where it stood and where it stands now.
    pendingRepaint = pixelBounds (unionOfAreas (unionOfAreas (before, paintedSceneBounds), recordedSceneBounds));
    if (! pendingRepaint.isEmpty())
        repaint (pendingRepaint);
}

void PlatformCharacterScene::setMixPercent (double mixPercent)
{
    const auto cover = std::isfinite (mixPercent) ? (float) juce::jlimit (0.0, 1.0, 1.0 - mixPercent / 100.0) : 0.0f;
    if (cover == smokeEffects.coverAmount)
        return;

    smokeEffects.coverAmount = cover;

    if (! isShowing())
    {
        geometryDirty = true;
        return;
    }

    if (onSmokeCoverChanged)
        onSmokeCoverChanged();

    recordedSceneBounds = sceneDesignBounds();
    pendingRepaint = pixelBounds (stageWindow);
    if (! pendingRepaint.isEmpty())
        repaint (pendingRepaint);
}

void PlatformCharacterScene::setSmokeExclusions (const std::array<juce::Rectangle<float>, 2>& areas)
{
    if (areas != smokeEffects.exclusions)
    {
        smokeEffects.exclusions = areas;
        smokeEffects.rebuildClips();
    }

    if (isShowing())
    {
        // Repainted whether or not anything changed; kept in pendingRepaint like every request.
        pendingRepaint = pixelBounds (stageWindow);
        if (! pendingRepaint.isEmpty())
            repaint (pendingRepaint);
    }
}

} // namespace panicplatformview
