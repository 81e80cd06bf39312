// Images whose pixels are made on first use: they read, draw and clip like the image their maker
// returns, the maker runs once however many threads want the pixels at the same moment, and the
// workers that make pixels ahead end when their work is done.
#include "imaging/DeferredImage.h"

#include "tests/support/StoredPixels.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <dirent.h>
#include <thread>

namespace
{
using imaging::hasPixels;
using imaging::makeDeferredImage;

juce::Image pattern (juce::Image::PixelFormat format, int w, int h)
{
    juce::Image image (format, w, h, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (x * 7), (juce::uint8) (y * 5), (juce::uint8) (x + y),
                                                  (juce::uint8) (format == juce::Image::RGB ? 255 : 40 + (x * y) % 200)));
    return image;
}

juce::Image drawnThrough (const juce::Image& image, const juce::AffineTransform& t)
{
    juce::Image canvas (juce::Image::ARGB, 64, 48, true);
    juce::Graphics g (canvas);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (image, t);
    return canvas;
}

int threadsOfThisProcess()
{
    int count = 0;
    if (auto* dir = opendir ("/proc/self/task"))
    {
        while (auto* entry = readdir (dir))
            if (entry->d_name[0] != '.')
                ++count;
        closedir (dir);
    }
    return count;
}
} // namespace

TEST (DeferredImage, ReadsDrawsAndClipsAsTheImageItsMakerReturns)
{
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
    {
        SCOPED_TRACE (format);
        const auto original = pattern (format, 41, 29);
        int calls = 0;
        const auto deferred = makeDeferredImage (format, 41, 29, [&] { ++calls; return original; });

        // Its shape is known before anything is made.
        EXPECT_EQ (deferred.getFormat(), format);
        EXPECT_EQ (deferred.getBounds(), original.getBounds());
        EXPECT_FALSE (hasPixels (deferred));
        const auto clipped = deferred.getClippedImage ({ 3, 4, 20, 15 });
        EXPECT_EQ (calls, 0);

        const auto turn = juce::AffineTransform::rotation (0.3f).scaled (1.3f).translated (9.5f, 2.25f);
        EXPECT_EQ (testsupport::differingStoredPixels (drawnThrough (clipped, turn),
                                                       drawnThrough (original.getClippedImage ({ 3, 4, 20, 15 }), turn)), 0);
        EXPECT_TRUE (hasPixels (deferred));
        EXPECT_EQ (testsupport::differingStoredPixels (deferred, original), 0);
        EXPECT_EQ (testsupport::differingStoredPixels (deferred.createCopy(), original), 0);
        EXPECT_EQ (calls, 1);
    }

    // Ordinary images have their pixels.
    EXPECT_TRUE (hasPixels (pattern (juce::Image::ARGB, 2, 2)));
}

TEST (DeferredImage, KeepsItsStatedShapeWhateverTheMakerReturns)
{
    const struct
    {
        const char* name;
        juce::Image made;
        juce::Colour expectedAtCorner;
    } cases[] {
        { "nothing", {}, juce::Colour (0x00000000u) },
        { "another size", pattern (juce::Image::ARGB, 5, 5), juce::Colour (0x00000000u) },
        { "another format", juce::Image (juce::Image::RGB, 8, 6, true), juce::Colour (0xff000000u) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto made = c.made;
        const auto deferred = makeDeferredImage (juce::Image::ARGB, 8, 6, [made] { return made; });
        EXPECT_EQ (deferred.getPixelAt (7, 5), c.expectedAtCorner);
        const juce::Image::BitmapData pixels (deferred, juce::Image::BitmapData::readOnly);
        EXPECT_EQ (pixels.pixelFormat, juce::Image::ARGB);
        EXPECT_EQ (pixels.width, 8);
        EXPECT_EQ (pixels.height, 6);
    }
}

TEST (DeferredImage, ManyThreadsWantingThePixelsAtOnceGetThemMadeOnce)
{
    const auto original = pattern (juce::Image::ARGB, 64, 64);
    std::atomic<int> calls { 0 };
    const auto deferred = makeDeferredImage (juce::Image::ARGB, 64, 64, [&]
    {
        ++calls;
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        return original;
    });

    std::atomic<int> sameAsOriginal { 0 };
    std::vector<std::thread> readers;
    for (int k = 0; k < 8; ++k)
        readers.emplace_back ([&]
        {
            if (testsupport::differingStoredPixels (deferred, original) == 0)
                ++sameAsOriginal;
        });
    imaging::makePixelsInBackground ({ deferred });
    for (auto& r : readers)
        r.join();
    imaging::waitForBackgroundPixels();

    EXPECT_EQ (calls.load(), 1);
    EXPECT_EQ (sameAsOriginal.load(), 8);
}

TEST (DeferredImage, WorkersMakeWhatIsAskedAheadAndEndWhenDone)
{
    const int threadsBefore = threadsOfThisProcess();
    std::vector<juce::Image> images;
    for (int k = 0; k < 12; ++k)
        images.push_back (makeDeferredImage (juce::Image::ARGB, 300, 200, [] { return pattern (juce::Image::ARGB, 300, 200); }));

    const auto onDemandBefore = imaging::pixelsMadeOnDemand();
    imaging::makePixelsInBackground (images);
    imaging::waitForBackgroundPixels();

    for (const auto& image : images)
        EXPECT_TRUE (hasPixels (image));
    for (const auto& image : images)
        EXPECT_EQ (image.getPixelAt (299, 199), pattern (juce::Image::ARGB, 300, 200).getPixelAt (299, 199));
    EXPECT_EQ (imaging::pixelsMadeOnDemand(), onDemandBefore);

    // Nothing left to make: no worker stays.
    int threads = threadsOfThisProcess();
    for (int waited = 0; waited < 2000 && threads > threadsBefore; waited += 10)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
        threads = threadsOfThisProcess();
    }
    EXPECT_LE (threads, threadsBefore);

    // An image let go of before its turn comes is not made at all.
    auto madeAfterAll = std::make_shared<std::atomic<int>> (0);
    {
        std::vector<juce::Image> slow;
        for (int k = 0; k < 16; ++k)
            slow.push_back (makeDeferredImage (juce::Image::ARGB, 8, 8, [] { std::this_thread::sleep_for (std::chrono::milliseconds (20)); return juce::Image(); }));
        slow.push_back (makeDeferredImage (juce::Image::ARGB, 8, 8, [madeAfterAll] { ++*madeAfterAll; return juce::Image(); }));
        imaging::makePixelsInBackground (slow);
    }
    imaging::waitForBackgroundPixels();
    EXPECT_EQ (madeAfterAll->load(), 0);

    // An image nobody asked for ahead is made by the thread that first needs it.
    const auto unasked = makeDeferredImage (juce::Image::ARGB, 4, 4, [] { return pattern (juce::Image::ARGB, 4, 4); });
    EXPECT_EQ (unasked.getPixelAt (1, 1), pattern (juce::Image::ARGB, 4, 4).getPixelAt (1, 1));
    EXPECT_EQ (imaging::pixelsMadeOnDemand(), onDemandBefore + 1);
}
