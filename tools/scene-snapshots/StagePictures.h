#pragma once

// Pictures of the standing stage: the states over tilt and saturation (with and without every
// bounds outlined), the stage at full and at no mix, and each special half-way through.

#include <juce_core/juce_core.h>

namespace scenesnapshots
{

/** Writes grid.png, grid-bounds.png, mix-100.png, mix-0.png and specials-midway.png into
    `folder`; false when a file could not be written. */
bool writeStagePictures (const juce::File& folder);

} // namespace scenesnapshots
