#pragma once

// The stage in motion, at 12 frames a second: numbered frames and a strip of each sequence.
// The stage is shown on the desktop so that it animates, and its clock is driven with
// injected times (no message loop, no waiting).

#include <juce_core/juce_core.h>

namespace scenesnapshots
{

/** Writes, each in its own sub-folder of `folder` as frame-NNN.png with strip.png beside them:
    calm (12 s at tilt 0 and saturation 3, so that specials come), burning (3 s at 7, with
    puffs), nervous (3 s at 4.5) and input-run (every input moving; each frame shows the
    picture repainted only where the stage asked beside the stage painted whole, with the
    count of pixels that differ). False when a file could not be written. */
bool drawAnimationPictures (const juce::File& folder);

} // namespace scenesnapshots
