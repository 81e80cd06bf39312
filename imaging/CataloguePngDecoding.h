#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <optional>

namespace imaging
{

// Decoding the compiled-in artwork's PNG files. The artwork is 8-bit RGB and RGBA without
// interlacing; such a file is decoded by libspng row by row straight into the lines of a
// page-mapped image and turned there into the very pixels the framework's decoder gives (RGB
// stays RGB, RGBA becomes premultiplied ARGB): no whole-image buffer besides the image, and no
// checksums (the bytes are part of the program).
// Any other file, and any file that libspng does not decode, goes to the framework's decoder.
juce::Image decodeCataloguePng (const void* data, size_t size);

struct CataloguePngShape
{
    juce::Image::PixelFormat format;
    int width, height;
};

// The format and size decodeCataloguePng gives for a file libspng decodes, read from its
// header alone; nothing for any other file.
std::optional<CataloguePngShape> catalogueImageShape (const void* data, size_t size);

} // namespace imaging
