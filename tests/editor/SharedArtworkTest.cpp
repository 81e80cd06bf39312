// The artwork every window draws: decoded once, shared, and let go a while after the last holder.

#include "editor/KorvaneEditorLayout.h"
#include "editor/KorvaneEditorPainting.h"
#include "editor/SharedArtwork.h"

#include <KorvaneArtwork.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <unistd.h>

namespace juce
{
// The framework's own step of its message loop (the modal loops that wrap it are compiled out).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
juce::Image frameworkDecoded (const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

bool sameBytes (const juce::Image& a, const juce::Image& b)
{
    if (a.getFormat() != b.getFormat() || a.getBounds() != b.getBounds())
        return false;
    const juce::Image::BitmapData pa (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pb (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < pa.height; ++y)
        if (std::memcmp (pa.getLinePointer (y), pb.getLinePointer (y), (size_t) (pa.width * pa.pixelStride)) != 0)
            return false;
    return true;
}

// Whether the image's pixels start on a page boundary, as pages mapped for them alone do; a block
// from the heap starts after its allocator's header, so the copies made there do not.
bool startsOnAPage (const juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    return reinterpret_cast<std::uintptr_t> (pixels.data) % (std::uintptr_t) sysconf (_SC_PAGESIZE) == 0;
}

// Notes when an image's pixels are freed.
struct DeletionWatch : juce::ImagePixelData::Listener
{
    explicit DeletionWatch (const juce::Image& image) : pixels (image.getPixelData()) { pixels->listeners.add (this); }
    ~DeletionWatch() override
    {
        if (! deleted)
            pixels->listeners.remove (this);
    }
    void imageDataChanged (juce::ImagePixelData*) override {}
    void imageDataBeingDeleted (juce::ImagePixelData*) override { deleted = true; }
    juce::ImagePixelData* pixels;
    bool deleted = false;
};

void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
}
} // namespace

TEST (SharedArtwork, HoldsTheCataloguesPixelsAndTheCompositedBackdrop)
{
    using namespace KorvaneArtwork;
    const auto artwork = SharedArtwork::acquire();

    EXPECT_TRUE (sameBytes (artwork->smokeCoverAtlas, frameworkDecoded (smoke_cover_atlas_png, smoke_cover_atlas_pngSize)));
    EXPECT_TRUE (sameBytes (artwork->referenceMockup, frameworkDecoded (referencemockup_png, referencemockup_pngSize)));
    EXPECT_TRUE (sameBytes (artwork->plainBackground, frameworkDecoded (background_png, background_pngSize)));

    auto backdrop = frameworkDecoded (background_png, background_pngSize);
    korvanepainting::compositeBackdrop (backdrop, frameworkDecoded (backgroundredo_png, backgroundredo_pngSize),
                                        frameworkDecoded (bottom_fire_background_patch_png, bottom_fire_background_patch_pngSize));
    EXPECT_TRUE (sameBytes (artwork->funBackdrop, backdrop));
    EXPECT_TRUE (sameBytes (artwork->bypassPlate, backdrop.getClippedImage (korvanelayout::originalBypassPlateDesign)));
    EXPECT_TRUE (sameBytes (artwork->bypassCleanPlate, frameworkDecoded (bypassclean_png, bypassclean_pngSize)
                                                           .getClippedImage (korvanelayout::originalBypassPlateDesign)));

    // The patches went into a copy: the plain layer is drawn elsewhere as it is.
    EXPECT_NE (artwork->funBackdrop.getPixelData(), artwork->plainBackground.getPixelData());

    // The copies live in pages of their own, like the decoded images, and go back to the system
    // when they are freed.
    EXPECT_TRUE (startsOnAPage (artwork->funBackdrop));
    EXPECT_TRUE (startsOnAPage (artwork->bypassCleanPlate));
}

// Every holder sees the same pixels; after the last one lets go they stay a few seconds (a
// window reopened at once needs no decoding), and then they are freed.
TEST (SharedArtwork, IsSharedAndFreedAFewSecondsAfterTheLastHolderLetsGo)
{
    auto first = SharedArtwork::acquire();
    auto second = SharedArtwork::acquire();
    ASSERT_EQ (first.get(), second.get());
    EXPECT_EQ (first->korvaneAtlas.getPixelData(), second->korvaneAtlas.getPixelData());

    const DeletionWatch watch (first->foreground);
    first.reset();
    pumpMessages (200);
    second.reset();
    pumpMessages (1000);
    EXPECT_FALSE (watch.deleted);

    // Within the few seconds a new holder gets the same pixels and restarts the wait.
    auto again = SharedArtwork::acquire();
    EXPECT_FALSE (watch.deleted);
    again.reset();

    for (int waited = 0; waited < 8000 && ! watch.deleted; waited += 100)
        pumpMessages (100);
    EXPECT_TRUE (watch.deleted);
}
