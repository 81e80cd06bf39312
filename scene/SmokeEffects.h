#pragma once

// The smoke of the stage: the cover, a 16-frame loop of smoke over the whole stage window
// whose opacity follows the mix, and the puffs, at most two clouds at a time born on a flame
// tip of the bottom fire every 3 to 6 seconds. Every operation that changes what the smoke
// shows returns the design-space area to redraw.

#include <juce_graphics/juce_graphics.h>

#include "imaging/TransformedImageCache.h"

#include <array>
#include <cstddef>

namespace panicplatformview
{

struct SceneTestAccess;

class SmokeEffects
{
public:
    /** The highest opaque pixel near one tip column of a bottom-fire frame, in that frame's pixels. */
    struct FlameTip
    {
        juce::Point<float> position;
        bool found = false;
    };

    /** One puff slot; the values below are those of a slot at rest. */
    struct SmokePuff
    {
        bool active = false;
        /** Flame tip, in design units, where the puff was born. */
        juce::Point<float> origin;
        double birthMilliseconds = 0.0;
        double lifeMilliseconds = 1000.0;
        /** Whole steps since birth, 12 a second. */
        size_t frame = 0;
        float baseWidth = 0.0f;
        float driftX = 0.0f;
        float rise = 0.0f;
    };

    /** Pixel columns of a 756-pixel-wide bottom-fire frame searched for flame tips. */
    static constexpr std::array<int, 8> tipColumns { 42, 132, 222, 312, 402, 492, 582, 672 };

    SmokeEffects (juce::Image coverAtlas, juce::Image puffImage);
    ~SmokeEffects();

    /** Makes smokeClip and uncoveredClip anew from the stage window and the exclusions. */
    void rebuildClips();

    /** Finds the flame tips of the 8 frames of bottom-fire layer 0, 1 or 2. */
    void cacheLayerTips (size_t layer, const std::array<juce::Image, 8>& frames);

    /** Stores the clamped saturation (2 when not finite); returns the area to redraw. */
    juce::Rectangle<float> setDisplayedSaturation (double s);

    /** One animation step at a scene time; returns the area to redraw. */
    juce::Rectangle<float> update (double elapsedMilliseconds, float displayedSaturation, size_t fireStep, bool showing);

    /** The birth point of a new puff: the highest visible flame tip of the current fire frame. */
    bool findOrigin (float displayedSaturation, size_t fireStep, juce::Point<float>& origin);

    /** Bounds of the puff in slot 0 or 1; (0, 0, 0, 0) for an empty slot or any other index. */
    juce::Rectangle<float> puffBounds (size_t slot) const;

    /** Whether a change of the stage inside `area` can be seen through the cover. */
    bool underlyingDamageVisible (juce::Rectangle<float> area) const;

    /** Draws the live puffs. */
    void paint (juce::Graphics& g, const juce::AffineTransform& designToComponent) const;

    /** Draws the cover with the cover amount as opacity, through `frameCopies` when given
        (at high resampling quality; without copies, at the context's). */
    void paintCoverOnly (juce::Graphics& g, const juce::AffineTransform& designToComponent,
                         imaging::TransformedImageCache* frameCopies = nullptr) const;

    juce::Image coverAtlas;
    juce::Image puffImage;
    std::array<juce::Image, 16> coverFrames;
    /** Per layer (0 simmer, 1 medium, 2 wide), per frame, per tip column. */
    FlameTip layerTips[3][8][8] {};
    std::array<SmokePuff, 2> puffs {};
    std::array<juce::Rectangle<float>, 2> exclusions {};
    /** The stage window less the exclusions: where the puffs and the cover may draw. */
    juce::Path smokeClip;
    /** The design canvas outside the stage window, plus the exclusions. */
    juce::Path uncoveredClip;
    juce::Random random;
    size_t coverFrameOffset = 0;
    size_t coverFrame = 0;
    float coverAmount = 0.0f;
    float displayedSaturation = 2.0f;
    bool puffScheduleStarted = false;
    double nextPuffMilliseconds = -1.0;

private:
    friend struct SceneTestAccess;

    /** Whether the cover frame shown now has a picture to draw. */
    bool hasCoverPicture() const;
};

} // namespace panicplatformview
