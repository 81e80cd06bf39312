// Which of the stage's atlases are needed when: their pixels are made (decoded) when first
// needed, so that a window opens without decoding what it does not show, and ahead on worker
// threads for what it will show.
#include "scene/PlatformCharacterScene.h"

#include "imaging/DeferredImage.h"
#include "scene/BottomFire.h"

namespace panicplatformview
{

// Lists the atlases the current states draw: the platform, one or two per character, the
// bottom-fire layers in use and the smoke pictures.
std::vector<juce::Image> PlatformCharacterScene::imagesDrawnNow() const
{
    std::vector<juce::Image> images { platformImage };

    // Each array is indexed by character, 0..3, matching ignited and idleStates.
    const std::array<const juce::Image*, 4> burning { &bassDrumPanicAtlas, &bassGuitarPanicAtlas, &korvaneAtlas, &cymbalPanicAtlas };
    const std::array<const juce::Image*, 4> nervous { &bassDrumNervousAtlas, &bassGuitarNervousAtlas, &tambourineNervousAtlas,
                                                      &cymbalNervousAtlas };
    const std::array<const juce::Image*, 4> calm { &bassDrumIdleAtlas, &bassGuitarIdleAtlas, &tambourineHappyAtlas, &cymbalIdleAtlas };
    for (size_t i = 0; i < 4; ++i)
    {
        // The same precedence as paint: burning first, then a playing exception, then nervous or
        // calm.
        if (ignited[i])
        {
            images.push_back (*burning[i]);
            // Character 1 burns with the small attachment fire, the others with the main body
            // fire.
            images.push_back (i == 1 ? smallAttachmentFireAtlas : mainBodyFireAtlas);
        }
        else if (idleStates[i].exceptionPlaying)
        {
            images.push_back (specialAtlas (i));
        }
        else
        {
            images.push_back (characterState (i) == IgnitionState::nervous ? *nervous[i] : *calm[i]);
        }
    }

    // Only the layers the current saturation puts in use are listed.
    const auto layers = bottomFireLayersForSaturation ((double) displayedSaturation);
    const std::array<const juce::Image*, 3> layerAtlases { &bottomSimmerFireAtlas, &bottomMediumFireAtlas, &bottomWideFireAtlas };
    for (size_t layer = 0; layer < layerAtlases.size(); ++layer)
        if (layers.placements[layer].inUse)
            images.push_back (*layerAtlases[layer]);

    // The cover atlas is listed only when some cover is set; the puff image is listed either way.
    if (smokeEffects.coverAmount > 0.0f)
        images.push_back (smokeEffects.coverAtlas);
    images.push_back (smokeEffects.puffImage);
    return images;
}

const juce::Image& PlatformCharacterScene::specialAtlas (size_t character) const
{
    // Any index of 3 or more falls to the default and maps to the bow atlas.
    switch (character)
    {
        case 0: return bassDrumNailBlowAtlas;
        case 1: return bassGuitarSlapSoloAtlas;
        case 2: return tambourineBackflipAtlas;
        default: return cymbalBowAtlas;
    }
}

void PlatformCharacterScene::preparePictures() const
{
    imaging::makePixelsInBackground (imagesDrawnNow());
}

void PlatformCharacterScene::requestEveryStatesPictures()
{
    // The flag makes this a single request per object: later calls return at once, even after the
    // states change.
    if (everyStatesPicturesRequested)
        return;
    everyStatesPicturesRequested = true;

    // Every atlas the states can draw, except the platform image and the four special atlases,
    // which go through imagesDrawnNow instead.
    imaging::makePixelsInBackground ({ korvaneAtlas, bassDrumPanicAtlas, mainBodyFireAtlas, bassGuitarPanicAtlas, smallAttachmentFireAtlas,
                                            cymbalPanicAtlas, bottomWideFireAtlas, bottomSimmerFireAtlas, bottomMediumFireAtlas,
                                            tambourineHappyAtlas, bassDrumIdleAtlas, bassGuitarIdleAtlas, cymbalIdleAtlas,
                                            tambourineNervousAtlas, bassDrumNervousAtlas, bassGuitarNervousAtlas, cymbalNervousAtlas,
                                            smokeEffects.coverAtlas, smokeEffects.puffImage });
}

void PlatformCharacterScene::findFlameTipsOfLayersInUse()
{
    const auto layers = bottomFireLayersForSaturation ((double) displayedSaturation);
    const std::array<const std::array<juce::Image, 8>*, 3> frames { &bottomSimmerFireImages, &bottomMediumFireImages,
                                                                    &bottomWideFireImages };
    // The loop below relies on this order matching both the placements and the frames array.
    static_assert (bottomFireSimmerLayer == 0 && bottomFireMediumLayer == 1 && bottomFireWideLayer == 2);

    // Tips are cached once per layer: flameTipsFound stops a layer from being scanned again, and a
    // layer not yet in use waits until a saturation brings it in.
    for (size_t layer = 0; layer < frames.size(); ++layer)
        if (layers.placements[layer].inUse && ! flameTipsFound[layer])
        {
            smokeEffects.cacheLayerTips (layer, *frames[layer]);
            flameTipsFound[layer] = true;
        }
}

} // namespace panicplatformview
