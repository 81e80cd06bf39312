#pragma once

#include <juce_graphics/juce_graphics.h>

// Reads what an X window shows, straight from the X server. A hosted plug-in draws into a window
// of its own, embedded in the host's, so only the server has the finished picture.
namespace xwindowcapture
{

/** The pixels of `area` (in the window's own coordinates) of the X window `window`, children
    included, as an RGB image; an invalid image when there is no display or the window cannot
    be read. */
juce::Image capture (unsigned long window, juce::Rectangle<int> area);

} // namespace xwindowcapture
