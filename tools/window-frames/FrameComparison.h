#pragma once

#include <juce_core/juce_core.h>

namespace windowframes
{

/** The largest step of one channel (0 to 255) still taken as the same picture. */
inline constexpr int toleratedStep = 2;

/** Compares every frame of `before` with the frame of the same name in `after` and prints, per
    case (folder) and overall, the frames, the differing pixels and the largest channel difference.
    True when every frame is in both, at the same size, and no channel differs by more than
    toleratedStep. */
bool compareFrames (const juce::File& before, const juce::File& after);

} // namespace windowframes
