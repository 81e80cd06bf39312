// Images whose pixels are made on first use: they read, draw and clip like the image their maker
// returns, the maker runs once however many threads want the pixels at the same moment, and the
// workers that make pixels ahead end when their work is done; where none can start, the pixels
// are made on first use.
#include "imaging/DeferredImage.h"
#include "imaging/WorkerStart.h"

#include "tests/support/StoredPixels.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <dirent.h>
#include <functional>
#include <new>
#include <stdexcept>
#include <system_error>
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

// Whether made on first use or ahead by a worker; a failing maker fails neither the worker, which
// goes on to make what was asked after it, nor whoever draws the image.
TEST (DeferredImage, KeepsItsStatedShapeWhateverTheMakerDoes)
{
    const struct
    {
        const char* name;
        std::function<juce::Image()> make;
        juce::Colour expectedAtCorner;
    } cases[] {
        { "returns nothing", [] { return juce::Image(); }, juce::Colour (0x00000000u) },
        { "returns another size", [] { return pattern (juce::Image::ARGB, 5, 5); }, juce::Colour (0x00000000u) },
        { "returns another format", [] { return juce::Image (juce::Image::RGB, 8, 6, true); }, juce::Colour (0xff000000u) },
        { "throws", []() -> juce::Image { throw std::runtime_error ("no pixels to be had"); }, juce::Colour (0x00000000u) },
    };

    for (const bool ahead : { false, true })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + (ahead ? ", made ahead" : ", made on first use"));
            const auto deferred = makeDeferredImage (juce::Image::ARGB, 8, 6, c.make);
            const auto askedAfter = makeDeferredImage (juce::Image::ARGB, 3, 2, [] { return pattern (juce::Image::ARGB, 3, 2); });
            if (ahead)
            {
                imaging::makePixelsInBackground ({ deferred, askedAfter });
                imaging::waitForBackgroundPixels();
                EXPECT_TRUE (hasPixels (deferred));
                EXPECT_TRUE (hasPixels (askedAfter));
            }

            juce::Colour corner;
            EXPECT_NO_THROW (corner = deferred.getPixelAt (7, 5));
            EXPECT_EQ (corner, c.expectedAtCorner);
            const juce::Image::BitmapData pixels (deferred, juce::Image::BitmapData::readOnly);
            EXPECT_EQ (pixels.pixelFormat, juce::Image::ARGB);
            EXPECT_EQ (pixels.width, 8);
            EXPECT_EQ (pixels.height, 6);
            EXPECT_EQ (testsupport::differingStoredPixels (askedAfter, pattern (juce::Image::ARGB, 3, 2)), 0);
        }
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

    // An image let go of before its turn comes is not made at all. Until it has been let go of,
    // the images asked for before it hold every worker (there are more of them than workers):
    // their makers wait for a gate.
    juce::WaitableEvent gate (true);
    auto madeAfterAll = std::make_shared<std::atomic<int>> (0);
    {
        std::vector<juce::Image> images;
        for (int k = 0; k < 16; ++k)
            images.push_back (makeDeferredImage (juce::Image::ARGB, 8, 8, [&gate] { gate.wait(); return juce::Image(); }));
        images.push_back (makeDeferredImage (juce::Image::ARGB, 8, 8, [madeAfterAll] { ++*madeAfterAll; return juce::Image(); }));
        imaging::makePixelsInBackground (images);
    }
    gate.signal();
    imaging::waitForBackgroundPixels();
    EXPECT_EQ (madeAfterAll->load(), 0);

    // An image nobody asked for ahead is made by the thread that first needs it.
    const auto unasked = makeDeferredImage (juce::Image::ARGB, 4, 4, [] { return pattern (juce::Image::ARGB, 4, 4); });
    EXPECT_EQ (unasked.getPixelAt (1, 1), pattern (juce::Image::ARGB, 4, 4).getPixelAt (1, 1));
    EXPECT_EQ (imaging::pixelsMadeOnDemand(), onDemandBefore + 1);
}

// A host unloads the plug-in while a worker is making pixels, and opens it again with the module
// still loaded: the framework's shutdown waits for that worker, and after the framework starts
// again, what is asked for is made while asking returns at once, even with a worker busy.
TEST (DeferredImage, WorkersStopWithTheFrameworkAndWorkAgainWhenItStartsAgain)
{
    // The maker takes a while, and the framework shuts down meanwhile.
    juce::WaitableEvent making;
    const auto beingMade = makeDeferredImage (juce::Image::ARGB, 8, 8, [&making]
    {
        making.signal();
        juce::Thread::sleep (200);
        return pattern (juce::Image::ARGB, 8, 8);
    });
    imaging::makePixelsInBackground ({ beingMade });
    ASSERT_TRUE (making.wait (10000));
    juce::shutdownJuce_GUI();
    EXPECT_TRUE (hasPixels (beingMade));
    juce::initialiseJuce_GUI();

    // The first maker holds its worker until this thread opens the gate, or gives up after a
    // while: a request that waited for that worker would find it given up.
    juce::WaitableEvent gate (true);
    std::atomic<bool> gaveUp { false };
    const auto slow = makeDeferredImage (juce::Image::ARGB, 8, 8, [&]
    {
        gaveUp = ! gate.wait (10000);
        return pattern (juce::Image::ARGB, 8, 8);
    });
    const auto next = makeDeferredImage (juce::Image::ARGB, 8, 8, [] { return pattern (juce::Image::ARGB, 8, 8); });
    imaging::makePixelsInBackground ({ slow });
    imaging::makePixelsInBackground ({ next });
    EXPECT_FALSE (gaveUp.load());

    gate.signal();
    imaging::waitForBackgroundPixels();
    EXPECT_FALSE (gaveUp.load());
    EXPECT_EQ (testsupport::differingStoredPixels (slow, pattern (juce::Image::ARGB, 8, 8)), 0);
    EXPECT_EQ (testsupport::differingStoredPixels (next, pattern (juce::Image::ARGB, 8, 8)), 0);
}

// Starting a worker's thread can fail: no thread to be had, no memory for its state, or anything
// else. Asking for work then neither throws nor ends the program, whether the slot it tried held
// the thread of a worker that had ended or nothing; the image is made on first use, the queue,
// which no worker would ever empty, does not keep it, and the workers work again once threads can
// be had.
TEST (DeferredImage, WhatNoWorkerCouldStartForIsMadeOnFirstUse)
{
    const struct
    {
        const char* name;
        imaging::WorkerStart start;
    } failures[] {
        { "no thread to be had", [] (std::function<void()>) -> std::thread
          { throw std::system_error (std::make_error_code (std::errc::resource_unavailable_try_again)); } },
        { "no memory for the thread", [] (std::function<void()>) -> std::thread { throw std::bad_alloc(); } },
        { "anything else", [] (std::function<void()>) -> std::thread { throw std::runtime_error ("no worker"); } },
    };
    const auto expected = pattern (juce::Image::ARGB, 8, 8);
    const auto patterned = [] { return makeDeferredImage (juce::Image::ARGB, 8, 8, [] { return pattern (juce::Image::ARGB, 8, 8); }); };

    for (const bool slotHeldAnEndedWorker : { false, true })
    {
        for (const auto& failure : failures)
        {
            SCOPED_TRACE (juce::String (failure.name) + (slotHeldAnEndedWorker ? ", slot held an ended worker" : ", slot empty"));

            // The framework's shutdown joins every worker: no slot holds a thread.
            juce::shutdownJuce_GUI();
            juce::initialiseJuce_GUI();
            if (slotHeldAnEndedWorker)
            {
                // A worker makes this and ends; its thread stays in its slot, ended but not joined.
                const auto madeAhead = patterned();
                imaging::makePixelsInBackground ({ madeAhead });
                imaging::waitForBackgroundPixels();
                ASSERT_TRUE (hasPixels (madeAhead));
            }

            const auto onDemandBefore = imaging::pixelsMadeOnDemand();
            const auto image = patterned();
            imaging::startWorkersWith (failure.start);
            EXPECT_NO_THROW (imaging::makePixelsInBackground ({ image }));
            imaging::startWorkersWith (nullptr);

            // No worker is left marked as working, and none holds the image or ever will.
            imaging::waitForBackgroundPixels();
            EXPECT_EQ (image.getReferenceCount(), 1);
            EXPECT_FALSE (hasPixels (image));
            EXPECT_EQ (testsupport::differingStoredPixels (image, expected), 0);
            EXPECT_EQ (imaging::pixelsMadeOnDemand(), onDemandBefore + 1);

            // Threads to be had again: the workers make what is asked.
            const auto later = patterned();
            imaging::makePixelsInBackground ({ later });
            imaging::waitForBackgroundPixels();
            EXPECT_TRUE (hasPixels (later));
        }
    }
}
