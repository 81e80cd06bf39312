#pragma once

// Where each calm character stands in the foreground art, and how a calm figure is stood on
// the platform surface. The x of each figure's foot anchor after that placement fixes where
// all of that character's loops stand.

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

#include "scene/PlatformGeometry.h"

namespace panicplatformview
{

struct CharacterSourceDefinition
{
    const char* name = "";
    juce::Rectangle<int> sourceBounds;
    juce::Path outline;
    juce::Point<float> footAnchor;
    juce::Point<float> footAnchorBelow;
    float neutralAngle = 0.0f;
    std::vector<juce::Point<float>> contactPoints;
};

/** The four calm figures in index order: 0 bass drum, 1 bass guitar, 2 tambourine, 3 cymbal. */
std::array<CharacterSourceDefinition, 4> characterSources();

/** Foreground-art pixels to design units: scale 0.978, then move by (17.5, -42.5). */
juce::AffineTransform sourceRegistrationTransform();

/** Per-character lean (degrees), sideways shift (design units) and mirroring of the calm figure. */
inline constexpr std::array<float, 4> neutralAngles { 1.33f, -7.5f, -5.0f, 13.41f };
inline constexpr std::array<float, 4> neutralXShifts { 0.0f, 0.0f, 0.0f, -54.0f };
inline constexpr std::array<bool, 4> neutralMirrored { false, false, true, false };

/** The result of standing one calm figure on the platform surface. */
struct NeutralPlacement
{
    juce::AffineTransform neutralTransform;
    juce::Point<float> neutralAnchor;
    juce::Point<float> neutralSupport;
    /** Least gap before the drop, and the first contact point reaching it. */
    double dropGap = 0.0;
    size_t supportIndex = 0;
    std::vector<double> contactGaps;
    double minimumGap = 0.0;
    bool contactsOverSurface = false;
};

/** Stands character `index` (its definition `source`) on the surface points (design units,
    sorted by x): lean about the registered foot anchor, shift, then drop so that the contact
    point nearest to the surface ends half a unit below it. A definition without contact
    points is placed on its foot anchor. */
NeutralPlacement placeNeutralCharacter (const CharacterSourceDefinition& source, size_t index,
                                        const std::vector<juce::Point<float>>& sortedSurface);

} // namespace panicplatformview
