#pragma once

// The stage's 25 images decoded from the catalogue once, in the order the scene takes them,
// and a scene built from them (or from any other 25 images) for the tests, the pictures and
// the benchmarks.

#include "scene/PlatformCharacterScene.h"

#include <array>
#include <memory>

namespace stagetest
{

using StageImages = std::array<juce::Image, 25>;

/** The file names of the scene's images in constructor order. */
inline const std::array<const char*, 25>& stageImageFileNames()
{
    static const std::array<const char*, 25> names {
        "reference-platform.png", "foreground.png", "korvane_atlas.png", "bass_drum_panic_atlas.png",
        "main_body_fire_atlas.png", "bass_guitar_panic_atlas.png", "small_attachment_fire_atlas.png",
        "cymbal_panic_atlas.png", "bottom_fire_atlas.png", "bottom_simmer_atlas.png", "bottom_medium_atlas.png",
        "tambourine_happy_atlas.png", "bass_drum_idle_atlas.png", "bass_guitar_idle_atlas.png",
        "cymbal_idle_atlas.png", "tambourine_nervous_atlas.png", "bass_drum_nervous_atlas.png",
        "bass_guitar_nervous_atlas.png", "cymbal_nervous_atlas.png", "tambourine_backflip_atlas.png",
        "bass_guitar_slap_solo_atlas.png", "bass_drum_nail_blow_atlas.png", "cymbal_bow_atlas.png",
        "smoke_cover_atlas.png", "smoke_puff.png"
    };
    return names;
}

/** The catalogue's images, decoded on first use through the framework's image cache and shared
    afterwards. */
const StageImages& stageImages();

/** A scene from these images (shared, not copied) and inputs. */
inline std::unique_ptr<panicplatformview::PlatformCharacterScene> makeScene (const StageImages& i, double tilt,
                                                                             double displayedSaturation, double mixPercent)
{
    return std::make_unique<panicplatformview::PlatformCharacterScene> (
        i[0], i[1], i[2], i[3], i[4], i[5], i[6], i[7], i[8], i[9], i[10], i[11], i[12], i[13], i[14], i[15], i[16],
        i[17], i[18], i[19], i[20], i[21], i[22], i[23], i[24], tilt, displayedSaturation, mixPercent);
}

/** A scene from the catalogue's images. */
inline std::unique_ptr<panicplatformview::PlatformCharacterScene> makeScene (double tilt, double displayedSaturation,
                                                                             double mixPercent)
{
    return makeScene (stageImages(), tilt, displayedSaturation, mixPercent);
}

} // namespace stagetest
