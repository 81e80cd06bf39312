#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>
#include <map>

// Coarse measures of the pictures the tools write.
namespace picturechecks
{
// Share of sampled pixels that differ from the picture's most common colour: 0 for a blank picture.
inline double varied (const juce::Image& image)
{
    std::map<juce::uint32, int> counts;
    int samples = 0;
    for (int y = 0; y < image.getHeight(); y += 4)
        for (int x = 0; x < image.getWidth(); x += 4, ++samples)
            ++counts[image.getPixelAt (x, y).getARGB()];
    int most = 0;
    for (const auto& entry : counts)
        most = juce::jmax (most, entry.second);
    return samples == 0 ? 0.0 : 1.0 - (double) most / samples;
}

// Share of sampled places whose colours (the sum of the channel differences) differ by more than
// `threshold` in two pictures, the second scaled to the size of the first.
inline double differentShare (const juce::Image& a, const juce::Image& b, int threshold = 60)
{
    const auto scaled = b.rescaled (a.getWidth(), a.getHeight());
    int different = 0, samples = 0;
    for (int y = 0; y < a.getHeight(); y += 5)
        for (int x = 0; x < a.getWidth(); x += 5, ++samples)
        {
            const auto p = a.getPixelAt (x, y), q = scaled.getPixelAt (x, y);
            if (std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue()) > threshold)
                ++different;
        }
    return samples == 0 ? 0.0 : (double) different / samples;
}
} // namespace picturechecks
