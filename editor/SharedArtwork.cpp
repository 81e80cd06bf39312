#include "editor/SharedArtwork.h"

#include "editor/KorvaneEditorLayout.h"
#include "editor/KorvaneEditorPainting.h"
#include "imaging/CataloguePngDecoding.h"
#include "imaging/DeferredImage.h"
#include "imaging/PageBackedImage.h"

#include <KorvaneArtwork.h>

#include <juce_events/juce_events.h>

#include <functional>
#include <mutex>

#if defined(__GLIBC__)
 #include <malloc.h>
#endif

namespace
{
std::mutex holderLock;
std::weak_ptr<const SharedArtwork> current;

// How long the artwork outlives its last window: a window reopened within this time (a host
// switching between plug-ins, a user closing and reopening) finds it decoded.
constexpr int keepAfterLastWindowMilliseconds = 4000;

// The pixels are page-mapped and go back to the system by themselves. What else the windows
// freed by then (cut-outs, caches, the many small blocks) the allocator would keep for reuse, in
// the arenas of whichever threads made them, so its free pages are handed back too.
void returnFreedMemoryToSystem()
{
#if defined(__GLIBC__)
    malloc_trim (0);
#endif
}

// Holds the artwork for a while after a window let go of it, then lets go too. Deleted with the
// framework's other singletons when the framework shuts down (the plug-in is unloaded), which
// lets go at once.
class RecentArtwork : private juce::Timer,
                      private juce::DeletedAtShutdown
{
public:
    ~RecentArtwork() override
    {
        stopTimer();
        clearSingletonInstance();
    }

    void keep (std::shared_ptr<const SharedArtwork> artwork)
    {
        held = std::move (artwork);
        startTimer (keepAfterLastWindowMilliseconds);
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (RecentArtwork)

private:
    void timerCallback() override
    {
        stopTimer();
        held.reset();
    }

    std::shared_ptr<const SharedArtwork> held;
};

JUCE_IMPLEMENT_SINGLETON (RecentArtwork)

// What acquire() hands out: the artwork, passed on to RecentArtwork when the holder lets go.
struct Lease
{
    explicit Lease (std::shared_ptr<const SharedArtwork> a) : artwork (std::move (a)) {}

    ~Lease()
    {
        // Without a message loop there is no later to keep it for.
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr
            && juce::MessageManager::getInstance()->isThisTheMessageThread())
            RecentArtwork::getInstance()->keep (std::move (artwork));
    }

    std::shared_ptr<const SharedArtwork> artwork;
};
} // namespace

std::shared_ptr<const SharedArtwork> SharedArtwork::acquire()
{
    std::shared_ptr<const SharedArtwork> artwork;
    {
        const std::lock_guard<std::mutex> lock (holderLock);
        artwork = current.lock();
        if (artwork == nullptr)
        {
            artwork.reset (new SharedArtwork(), [] (const SharedArtwork* a)
            {
                delete a;
                returnFreedMemoryToSystem();
            });
            current = artwork;
        }
    }

    auto lease = std::make_shared<Lease> (artwork);
    return { lease, artwork.get() };
}

namespace
{
// An image of the catalogue, decoded when first needed; one whose shape its header does not
// tell is decoded now.
juce::Image catalogueImage (const char* data, int size)
{
    if (const auto shape = imaging::catalogueImageShape (data, (size_t) size))
        return imaging::makeDeferredImage (shape->format, shape->width, shape->height,
                                           [data, size] { return imaging::decodeCataloguePng (data, (size_t) size); });
    return imaging::decodeCataloguePng (data, (size_t) size);
}

// The same image made when first needed from `make`, or, when `like` is not valid, nothing.
juce::Image deferredLike (const juce::Image& like, juce::Rectangle<int> size, std::function<juce::Image()> make)
{
    if (! like.isValid())
        return {};
    return imaging::makeDeferredImage (like.getFormat(), size.getWidth(), size.getHeight(), std::move (make));
}
} // namespace

SharedArtwork::SharedArtwork()
{
    using namespace KorvaneArtwork;

    const std::vector<std::pair<juce::Image*, std::pair<const char*, int>>> entries {
        { &referencePlatform, { referenceplatform_png, referenceplatform_pngSize } },
        { &foreground, { foreground_png, foreground_pngSize } },
        { &korvaneAtlas, { korvane_atlas_png, korvane_atlas_pngSize } },
        { &bassDrumPanicAtlas, { bass_drum_panic_atlas_png, bass_drum_panic_atlas_pngSize } },
        { &mainBodyFireAtlas, { main_body_fire_atlas_png, main_body_fire_atlas_pngSize } },
        { &bassGuitarPanicAtlas, { bass_guitar_panic_atlas_png, bass_guitar_panic_atlas_pngSize } },
        { &smallAttachmentFireAtlas, { small_attachment_fire_atlas_png, small_attachment_fire_atlas_pngSize } },
        { &cymbalPanicAtlas, { cymbal_panic_atlas_png, cymbal_panic_atlas_pngSize } },
        { &bottomWideFireAtlas, { bottom_fire_atlas_png, bottom_fire_atlas_pngSize } },
        { &bottomSimmerFireAtlas, { bottom_simmer_atlas_png, bottom_simmer_atlas_pngSize } },
        { &bottomMediumFireAtlas, { bottom_medium_atlas_png, bottom_medium_atlas_pngSize } },
        { &tambourineHappyAtlas, { tambourine_happy_atlas_png, tambourine_happy_atlas_pngSize } },
        { &bassDrumIdleAtlas, { bass_drum_idle_atlas_png, bass_drum_idle_atlas_pngSize } },
        { &bassGuitarIdleAtlas, { bass_guitar_idle_atlas_png, bass_guitar_idle_atlas_pngSize } },
        { &cymbalIdleAtlas, { cymbal_idle_atlas_png, cymbal_idle_atlas_pngSize } },
        { &tambourineNervousAtlas, { tambourine_nervous_atlas_png, tambourine_nervous_atlas_pngSize } },
        { &bassDrumNervousAtlas, { bass_drum_nervous_atlas_png, bass_drum_nervous_atlas_pngSize } },
        { &bassGuitarNervousAtlas, { bass_guitar_nervous_atlas_png, bass_guitar_nervous_atlas_pngSize } },
        { &cymbalNervousAtlas, { cymbal_nervous_atlas_png, cymbal_nervous_atlas_pngSize } },
        { &tambourineBackflipAtlas, { tambourine_backflip_atlas_png, tambourine_backflip_atlas_pngSize } },
        { &bassGuitarSlapSoloAtlas, { bass_guitar_slap_solo_atlas_png, bass_guitar_slap_solo_atlas_pngSize } },
        { &bassDrumNailBlowAtlas, { bass_drum_nail_blow_atlas_png, bass_drum_nail_blow_atlas_pngSize } },
        { &cymbalBowAtlas, { cymbal_bow_atlas_png, cymbal_bow_atlas_pngSize } },
        { &smokeCoverAtlas, { smoke_cover_atlas_png, smoke_cover_atlas_pngSize } },
        { &smokePuff, { smoke_puff_png, smoke_puff_pngSize } },
        { &plainBackground, { background_png, background_pngSize } },
        { &referenceMockup, { referencemockup_png, referencemockup_pngSize } },
        { &seriousBackground, { serious_background_png, serious_background_pngSize } },
        { &headerByline, { header_byline_png, header_byline_pngSize } },
        { &detailsPanel, { details_panel_png, details_panel_pngSize } },
    };
    for (const auto& [image, encoded] : entries)
        *image = catalogueImage (encoded.first, encoded.second);

    // The patches are composited into a copy: the plain artwork is drawn elsewhere as it is. The
    // patches are decoded by whoever makes the backdrop, and go when it is made.
    funBackdrop = deferredLike (plainBackground, plainBackground.getBounds(), [plain = plainBackground]
    {
        // The patches first: the plain artwork may meanwhile be decoded by another thread.
        const auto redo = imaging::decodeCataloguePng (backgroundredo_png, (size_t) backgroundredo_pngSize);
        const auto patch = imaging::decodeCataloguePng (bottom_fire_background_patch_png, (size_t) bottom_fire_background_patch_pngSize);
        // In pages of its own, like the rest of the artwork: its memory goes back to the system
        // when it is freed, instead of staying in the allocator's arena of whichever thread made it.
        auto backdrop = imaging::copyIntoPages (plain, plain.getBounds());
        korvanepainting::compositeBackdrop (backdrop, redo, patch);
        return backdrop;
    });
    bypassPlate = funBackdrop.isValid() ? funBackdrop.getClippedImage (korvanelayout::originalBypassPlateDesign) : juce::Image();

    // Only the plate of the clean artwork is ever drawn: the rest is not kept.
    const auto clean = catalogueImage (bypassclean_png, bypassclean_pngSize);
    const auto plate = korvanelayout::originalBypassPlateDesign.getIntersection (clean.getBounds());
    bypassCleanPlate = deferredLike (clean, plate, [clean, plate] { return imaging::copyIntoPages (clean, plate); });
}

void SharedArtwork::prepare (bool serious) const
{
    // First what building a window reads (the stage's cut-outs and platform outline, the bypass
    // lettering), then what the appearance paints first. The stage's atlases are the stage's to
    // ask for.
    std::vector<juce::Image> images { plainBackground, funBackdrop, foreground, referencePlatform };
    if (serious)
        images.insert (images.end(), { seriousBackground, headerByline, detailsPanel });
    else
        images.insert (images.end(), { referenceMockup, bypassCleanPlate, smokePuff });
    imaging::makePixelsInBackground (images);
}
