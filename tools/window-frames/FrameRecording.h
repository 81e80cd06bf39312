#pragma once

#include <juce_core/juce_core.h>

namespace windowframes
{

/** Renders the fixed run of the window's pictures into `folder`, one PNG a frame:
    <width>x<height>/<case>/step-NN.png for 36 steps (3 s) of each Fun case, and
    <width>x<height>/tilt-sweep/NN-tilt<value>.png for the tilt from -4.5 to +4.5 at saturation 7.
    Returns the number of frames written, or -1 when one could not be written. */
int recordFrames (const juce::File& folder);

} // namespace windowframes
