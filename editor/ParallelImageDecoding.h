#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Decoding a batch of compiled-in images at once, spread over worker threads.
namespace parallelimagedecoding
{

struct EncodedImage
{
    const void* data = nullptr;
    int size = 0;
};

// Decodes every entry (an invalid image for data that does not decode) and returns them in the
// same order. Entries with the same data are decoded once and share their pixels. The calling
// thread decodes too; the workers end before this returns.
std::vector<juce::Image> decodeAll (const std::vector<EncodedImage>& encoded);

} // namespace parallelimagedecoding
