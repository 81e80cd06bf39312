/*
 * Decodes the 25 stage images once from the catalogue, looking each file name up by exact
 * comparison, and hands every caller the same array.
 */
#include "harness/StageImages.h"

#include "KorvaneArtwork.h"

#include <cstring>

namespace stagetest
{

namespace
{
/** The catalogue's image of that file name; a null image when there is none. */
juce::Image catalogueImage (const char* fileName)
{
    for (int i = 0; i < KorvaneArtwork::namedResourceListSize; ++i)
    {
        if (std::strcmp (KorvaneArtwork::originalFilenames[i], fileName) != 0)
            continue;

        int size = 0;
        const auto* data = KorvaneArtwork::getNamedResource (KorvaneArtwork::namedResourceList[i], size);
        // A name that is not listed, or that is listed but yields no data, leaves a null image in
        // that slot.
        return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
    }
    return {};
}
} // namespace

const StageImages& stageImages()
{
    static const StageImages images = []
    {
        StageImages decoded;
        for (size_t i = 0; i < decoded.size(); ++i)
            decoded[i] = catalogueImage (stageImageFileNames()[i]);
        return decoded;
    }();
    return images;
}

} // namespace stagetest
