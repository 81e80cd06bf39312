#pragma once

#include <juce_graphics/juce_graphics.h>

// An image whose pixels live in pages mapped for it alone. The allocator keeps large freed
// blocks for reuse (in arenas of the threads that made them, where even a trim leaves the top
// of each arena in place); these pixels go straight back to the system when the last handle
// goes. The pixels start as zeros. An invalid image when the system gives no pages.
juce::Image makePageMappedImage (juce::Image::PixelFormat format, int width, int height);

// Whether the image's pixels (or those it is a clipped part of) are page-mapped.
bool isPageMapped (const juce::Image& image);
