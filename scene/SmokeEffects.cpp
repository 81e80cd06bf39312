#include "scene/SmokeEffects.h"

#include "imaging/PaintedCopy.h"
#include "scene/BottomFire.h"
#include "scene/DesignAreas.h"
#include "scene/FrameTables.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

namespace panicplatformview
{

namespace
{
    /** One step of the stage's 12-steps-per-second clock, in milliseconds. */
    constexpr double stepMilliseconds = 1000.0 / 12.0;

    constexpr size_t coverFrameCount = 16;
    constexpr int coverColumns = 4, coverCellWidth = 708, coverCellHeight = 377;

    /** The puffs fade in over the first 12 % of their life and out over the last 45 %. */
    constexpr float puffOpacity = 0.45f, puffFadeIn = 0.12f, puffFadeOut = 0.45f;

    /** The lowest alpha (of 255) that counts as flame when looking for a tip. */
    constexpr int flameTipAlpha = 32;
    constexpr int tipBandHalfWidth = 4;

    // A puff's age as a share of its life, on the puff's own whole-step clock.
    float puffProgress (const SmokeEffects::SmokePuff& puff) noexcept
    {
        return (float) juce::jlimit (0.0, 1.0, (double) puff.frame * stepMilliseconds / puff.lifeMilliseconds);
    }

    float puffOpacityAt (float progress) noexcept
    {
        return puffOpacity * juce::jlimit (0.0f, 1.0f, juce::jmin (progress / puffFadeIn, (1.0f - progress) / puffFadeOut));
    }

    bool hasArea (juce::Rectangle<float> r) noexcept
    {
        return r.getWidth() > 0.0f && r.getHeight() > 0.0f;
    }

    // A puff's age in whole steps, counted on the stage's own step grid (the one the animation
    // timer lands just after) rather than from the exact time of birth. Birth and every later
    // update happen just after a step boundary, each a little late by a varying amount, so
    // floor(age / step) would come out one short whenever the later update was less late than
    // the birth: the puff would hold a step and then jump two.
    size_t stageStepsBetween (double birth, double t) noexcept
    {
        const auto stageStep = [] (double time) { return std::floor (12.0 * time / 1000.0); };
        return (size_t) juce::jlimit (0.0, 1.0e6, stageStep (t) - stageStep (juce::jmax (birth, 0.0)));
    }

    // The cover frame shown at a scene time: the loop runs on whole steps from its offset.
    // Reducing the step count first keeps very late times from overflowing.
    size_t coverFrameAt (double t, size_t offset) noexcept
    {
        const auto stepInLoop = (size_t) std::fmod (std::floor (t / stepMilliseconds), (double) coverFrameCount);
        return (stepInLoop + offset % coverFrameCount) % coverFrameCount;
    }
} // namespace

SmokeEffects::SmokeEffects (juce::Image coverAtlasToUse, juce::Image puffImageToUse)
    : coverAtlas (std::move (coverAtlasToUse)),
      puffImage (std::move (puffImageToUse))
{
    coverFrameOffset = (size_t) random.nextInt ((int) coverFrameCount);
    coverFrame = coverFrameOffset;

    for (size_t k = 0; k < coverFrames.size(); ++k)
        coverFrames[k] = coverAtlas.getClippedImage (atlasCell ((int) k, coverColumns, coverCellWidth, coverCellHeight));

    rebuildClips();
}

SmokeEffects::~SmokeEffects() = default;

void SmokeEffects::rebuildClips()
{
    smokeClip.clear();
    smokeClip.setUsingNonZeroWinding (false);
    smokeClip.addRectangle (stageWindow);

    uncoveredClip.clear();
    uncoveredClip.setUsingNonZeroWinding (false);
    uncoveredClip.addRectangle (0.0f, 0.0f, 1448.0f, 1086.0f);
    uncoveredClip.addRectangle (stageWindow);

    // Even-odd filling makes each exclusion a hole in the smoke and an island of the uncovered area.
    if (hasArea (exclusions[0]))
    {
        const auto corner = exclusions[0].getHeight() * 0.5f;
        smokeClip.addRoundedRectangle (exclusions[0], corner);
        uncoveredClip.addRoundedRectangle (exclusions[0], corner);
    }

    if (hasArea (exclusions[1]))
    {
        smokeClip.addRoundedRectangle (exclusions[1], 4.0f);
        uncoveredClip.addRoundedRectangle (exclusions[1], 4.0f);
    }
}

void SmokeEffects::cacheLayerTips (size_t layer, const std::array<juce::Image, 8>& frames)
{
    if (layer >= 3)
        return;

    for (size_t i = 0; i < frames.size(); ++i)
    {
        const auto& frame = frames[i];
        if (! frame.isValid())
            continue;

        auto& tips = layerTips[layer][i];
        const juce::Image::BitmapData pixels (frame, juce::Image::BitmapData::readOnly);

        for (size_t j = 0; j < tipColumns.size(); ++j)
        {
            tips[j] = {};
            if (pixels.height <= 0)
                continue;

            const int column = tipColumns[j];
            const int lo = juce::jmax (column, tipBandHalfWidth) - tipBandHalfWidth;
            const int hi = juce::jmin (column + tipBandHalfWidth, pixels.width - 1);

            for (int y = 0; y < pixels.height && ! tips[j].found && lo <= hi; ++y)
                for (int x = lo; x <= hi; ++x)
                    if (pixels.getPixelColour (x, y).getAlpha() >= flameTipAlpha)
                    {
                        tips[j] = { { (float) x, (float) y }, true };
                        break;
                    }
        }
    }
}

juce::Rectangle<float> SmokeEffects::setDisplayedSaturation (double s)
{
    const auto v = bottomFireSaturation (s);
    if (v == displayedSaturation)
        return {};

    juce::Rectangle<float> damage;
    for (size_t slot = 0; slot < puffs.size(); ++slot)
        damage = unionOfAreas (damage, puffBounds (slot));

    displayedSaturation = v;

    for (size_t slot = 0; slot < puffs.size(); ++slot)
        damage = unionOfAreas (damage, puffBounds (slot));

    return coverAmount < 1.0f ? clipToStageWindow (damage) : juce::Rectangle<float>();
}

juce::Rectangle<float> SmokeEffects::update (double t, float s, size_t fireStep, bool showing)
{
    if (! showing)
    {
        puffs = {};
        puffScheduleStarted = false;
        nextPuffMilliseconds = -1.0;
        return {};
    }

    t = std::isfinite (t) ? juce::jmax (t, 0.0) : 0.0;

    const auto nextAttemptAfter = [this] (double now) { return (3.0 * random.nextDouble() + 3.0) * 1000.0 + now; };

    if (! puffScheduleStarted)
    {
        puffScheduleStarted = true;
        nextPuffMilliseconds = nextAttemptAfter (t);
    }

    auto damage = setDisplayedSaturation ((double) s);

    const auto frame = coverFrameAt (t, coverFrameOffset);
    if (frame != coverFrame)
    {
        coverFrame = frame;
        if (coverAmount > 0.0f)
            damage = stageWindow;
    }

    for (size_t slot = 0; slot < puffs.size(); ++slot)
    {
        auto& puff = puffs[slot];
        if (! puff.active)
            continue;

        const auto before = puffBounds (slot);
        const auto age = juce::jmax (t - puff.birthMilliseconds, 0.0);
        bool changed = false;

        if (age >= puff.lifeMilliseconds)
        {
            puff.active = false;
            changed = true;
        }
        else
        {
            const auto step = stageStepsBetween (puff.birthMilliseconds, t);
            changed = step != puff.frame;
            puff.frame = step;
        }

        if (coverAmount < 1.0f && changed)
        {
            damage = unionOfAreas (damage, before);
            damage = unionOfAreas (damage, puffBounds (slot));
        }
    }

    if (t >= nextPuffMilliseconds)
    {
        nextPuffMilliseconds = nextAttemptAfter (t);

        const auto free = std::find_if (puffs.begin(), puffs.end(), [] (const SmokePuff& p) { return ! p.active; });
        juce::Point<float> origin;

        if (free != puffs.end() && findOrigin (s, fireStep, origin))
        {
            // 1.3 - 1.0 in double is a hair above 0.3; the longest life follows it.
            constexpr double lifeSpread = 1.3 - 1.0;
            auto& puff = *free;
            puff.active = true;
            puff.origin = origin;
            puff.birthMilliseconds = t;
            puff.frame = 0;
            puff.lifeMilliseconds = (random.nextDouble() * lifeSpread + 1.0) * 1000.0;
            puff.baseWidth = (float) (16.0 * random.nextDouble() + 44.0);
            puff.driftX = (float) (40.0 * random.nextDouble() + 80.0);
            puff.rise = (float) (40.0 * random.nextDouble() + 140.0);

            if (coverAmount < 1.0f)
                damage = unionOfAreas (damage, puffBounds ((size_t) std::distance (puffs.begin(), free)));
        }
    }

    return clipToStageWindow (damage);
}

bool SmokeEffects::findOrigin (float s, size_t fireStep, juce::Point<float>& origin)
{
    const auto layers = bottomFireLayersForSaturation ((double) s);
    const auto frame = fireStep % 8;
    const auto start = (size_t) random.nextInt ((int) tipColumns.size());

    const auto excluded = [this] (juce::Point<float> p)
    {
        return exclusions[0].contains (p) || exclusions[1].contains (p);
    };

    for (size_t i = 0; i < tipColumns.size(); ++i)
    {
        const auto column = (start + i) % tipColumns.size();
        auto best = std::numeric_limits<float>::max();
        bool chosen = false;

        for (size_t layer = 0; layer < layers.placements.size(); ++layer)
        {
            const auto& placement = layers.placements[layer];
            const auto& tip = layerTips[layer][frame][column];
            if (! placement.inUse || ! tip.found)
                continue;

            const auto p = tip.position.transformedBy (placement.transform);
            if (! stageWindow.contains (p) || excluded (p))
                continue;

            // Strictly higher only, so a tie keeps the earlier layer.
            if (p.y < best)
            {
                best = p.y;
                origin = p;
                chosen = true;
            }
        }

        if (chosen)
            return true;
    }

    return false;
}

juce::Rectangle<float> SmokeEffects::puffBounds (size_t slot) const
{
    if (slot >= puffs.size() || ! puffs[slot].active || ! puffImage.isValid())
        return {};

    const auto& puff = puffs[slot];
    const auto p = puffProgress (puff);
    const auto fullWidth = (168.0f * displayedSaturation / 10.0f + 52.0f) * (puff.baseWidth / 52.0f);
    const auto w = (0.25f * p + 1.0f) * fullWidth;
    const auto h = (float) puffImage.getHeight() * w / (float) puffImage.getWidth();
    const auto centre = puff.origin - juce::Point<float> (puff.driftX, puff.rise) * p;
    return { centre.x - w / 2.0f, centre.y - h / 2.0f, w, h };
}

bool SmokeEffects::underlyingDamageVisible (juce::Rectangle<float> area) const
{
    // A cover frame without a picture hides nothing, however opaque the cover is meant to be:
    // otherwise the stage behind it would stop being redrawn.
    if (coverAmount < 1.0f || ! hasCoverPicture())
        return true;
    if (! hasArea (area))
        return false;
    if (area.getX() < stageWindow.getX() || area.getY() < stageWindow.getY()
        || area.getRight() > stageWindow.getRight() || area.getBottom() > stageWindow.getBottom())
        return true;

    // Rectangle::intersects asks for positive sizes on both sides and an overlap of positive area.
    return area.intersects (exclusions[0]) || area.intersects (exclusions[1]);
}

void SmokeEffects::paint (juce::Graphics& g, const juce::AffineTransform& designToComponent) const
{
    if (coverAmount >= 1.0f || ! puffImage.isValid())
        return;

    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (designToComponent);
    // The clip is a path over the whole stage window, dear to rasterise: only made when a puff
    // is to be drawn.
    bool clipped = false;

    for (size_t slot = 0; slot < puffs.size(); ++slot)
    {
        if (! puffs[slot].active)
            continue;

        const auto p = puffProgress (puffs[slot]);
        if (! (p >= 0.0f && p < 1.0f))
            continue;

        const auto alpha = puffOpacityAt (p);
        if (! (alpha > 0.0f))
            continue;

        if (! std::exchange (clipped, true))
            g.reduceClipRegion (smokeClip);

        const auto bounds = puffBounds (slot);
        g.setOpacity (alpha);
        g.drawImageTransformed (puffImage,
                                juce::AffineTransform::scale (bounds.getWidth() / (float) puffImage.getWidth())
                                    .translated (bounds.getX(), bounds.getY()),
                                false);
    }
}

bool SmokeEffects::hasCoverPicture() const
{
    return coverFrame < coverFrames.size() && coverFrames[coverFrame].isValid();
}

void SmokeEffects::paintCoverOnly (juce::Graphics& g, const juce::AffineTransform& designToComponent,
                                  imaging::TransformedImageCache* frameCopies) const
{
    if (coverAmount <= 0.0f || ! hasCoverPicture())
        return;

    // A 708 x 377 frame doubled covers the 1416 x 754 window exactly.
    const auto placement = juce::AffineTransform::scale (2.0f).translated (stageWindow.getX(), stageWindow.getY());
    juce::Graphics::ScopedSaveState state (g);

    if (frameCopies != nullptr && imaging::contextUsesCopies (g))
    {
        // The copy is the frame clipped to the smoke's area at full opacity; the opacity
        // applies as it is drawn.
        g.setOpacity (coverAmount);
        frameCopies->draw (g, coverFrames[coverFrame], placement.followedBy (designToComponent),
                           juce::Graphics::highResamplingQuality,
                           stageWindow.transformedBy (designToComponent).getSmallestIntegerContainer(), &smokeClip,
                           designToComponent);
        return;
    }

    g.addTransform (designToComponent);
    g.reduceClipRegion (smokeClip);
    g.setOpacity (coverAmount);
    g.drawImageTransformed (coverFrames[coverFrame], placement, false);
}

} // namespace panicplatformview
