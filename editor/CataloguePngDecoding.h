#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

// Decoding the compiled-in artwork's PNG files. The artwork is 8-bit RGB and RGBA without
// interlacing; such a file is decoded in one pass straight into a page-mapped image (the very
// pixels the framework's decoder gives: RGB stays RGB, RGBA becomes premultiplied ARGB), with
// no whole-image buffer in between and without checksums (the bytes are part of the program).
// Any other file, and any file that does not decode so, goes to the framework's decoder.
juce::Image decodeCataloguePng (const void* data, size_t size);
