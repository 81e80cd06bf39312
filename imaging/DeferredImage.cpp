#include "imaging/DeferredImage.h"

#include "imaging/PageBackedImage.h"
#include "imaging/WorkerStart.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#if defined(__linux__)
 #include <sched.h>
#endif

namespace imaging
{

namespace
{
    std::atomic<size_t> madeOnDemand { 0 };
    std::atomic<WorkerStart> workerStart { nullptr };

    std::thread startWorker (std::function<void()> work)
    {
        if (auto start = workerStart.load())
            return start (std::move (work));
        return std::thread (std::move (work));
    }

    class DeferredPixelData : public juce::ImagePixelData
    {
    public:
        DeferredPixelData (juce::Image::PixelFormat format, int w, int h, std::function<juce::Image()> make)
            : juce::ImagePixelData (format, w, h), makePixels (std::move (make))
        {
        }

        bool made() const noexcept { return ready.load (std::memory_order_acquire); }

        /** Makes the pixels unless they exist; a second caller meanwhile waits for the first. */
        void make (bool onDemand)
        {
            std::call_once (once, [this, onDemand]
            {
                pixels = fitted (madeOrNothing());
                makePixels = nullptr;
                if (onDemand)
                    ++madeOnDemand;
                ready.store (true, std::memory_order_release);
            });
        }

        std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
        {
            return pixelData().createLowLevelContext();
        }

        void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y, juce::Image::BitmapData::ReadWriteMode mode) override
        {
            pixelData().initialiseBitmapData (bitmap, x, y, mode);
        }

        juce::ImagePixelData::Ptr clone() override { return pixelData().clone(); }

        std::unique_ptr<juce::ImageType> createType() const override { return std::make_unique<juce::SoftwareImageType>(); }

    private:
        juce::ImagePixelData& pixelData()
        {
            if (! made())
                make (true);
            return *pixels.getPixelData();
        }

        // What the maker returns; a maker that throws has made nothing, as one that returns
        // nothing, so that neither a worker nor whoever draws the image sees its failure.
        juce::Image madeOrNothing()
        {
            try
            {
                return makePixels ? makePixels() : juce::Image();
            }
            catch (...)
            {
                return {};
            }
        }

        juce::Image fitted (juce::Image image) const
        {
            if (! image.isValid() || image.getWidth() != width || image.getHeight() != height)
                return makePageBackedImage (pixelFormat, width, height);
            if (image.getFormat() != pixelFormat)
                return image.convertedToFormat (pixelFormat);
            return image;
        }

        std::once_flag once;
        std::atomic<bool> ready { false };
        std::function<juce::Image()> makePixels;
        juce::Image pixels;
    };

    // The cores this process may run on (a host may confine it to fewer than the machine has).
    int usableCores()
    {
#if defined(__linux__)
        cpu_set_t set;
        CPU_ZERO (&set);
        if (sched_getaffinity (0, sizeof (set), &set) == 0)
            return std::max (1, CPU_COUNT (&set));
#endif
        return std::max (1, (int) std::thread::hardware_concurrency());
    }

    DeferredPixelData* deferred (const juce::Image& image)
    {
        return dynamic_cast<DeferredPixelData*> (image.getPixelData());
    }

    // How many workers make pixels ahead, at most (fewer where the process has fewer cores to
    // spare): with three, a window opened cold takes within a tenth of what it takes with a worker
    // for every spare core (two take a third longer), and a host on a big machine does not get a
    // decoding thread per core.
    constexpr size_t mostWorkers = 3;

    // The workers that make pixels ahead, each in a slot of its own. A worker starts when there is
    // work and no worker free for it, and ends when the queue is empty, marking its slot free
    // first. Its ended thread stays unjoined in the slot until the slot is next used, by then past
    // its last job, or until the framework shuts down (the plug-in being unloaded) or, failing
    // that, the program ends. So nothing that asks for work ever waits for a job being made.
    // Where a worker cannot be started (no thread or no memory to be had), what no worker takes
    // is made when first needed; asking for work never throws, as the host would not survive it.
    class Workers
    {
    public:
        ~Workers() { stop(); }

        void add (const std::vector<juce::Image>& images)
        {
            // The threads taken out of their slots, joined whichever way this is left, after the
            // lock is let go of.
            EndedThreads ended;
            {
                const std::lock_guard<std::mutex> hold (lock);
                try
                {
                    for (const auto& image : images)
                        if (auto* d = deferred (image); d != nullptr && ! d->made())
                            queue.push_back (image);

                    const auto most = std::min (mostWorkers, (size_t) std::max (1, usableCores() - 1));
                    for (size_t k = 0; k < most && running() < queue.size(); ++k)
                    {
                        auto& slot = slots[k];
                        if (slot.working)
                            continue;
                        ended.threads[k] = std::move (slot.thread);
                        slot.thread = startWorker ([this, &slot] { work (slot); });
                        slot.working = true;
                    }
                }
                catch (...)
                {
                    // No thread or no memory to be had: the pixels are made when first needed.
                    // With no worker running, nothing would ever take the queue, which would keep
                    // its images (and their memory) alive until work is asked for again. They are
                    // let go of under the lock, as at shutdown: a deque to move them into, outside
                    // it, might not be had either (even an empty one allocates).
                    if (running() == 0)
                        queue.clear();
                }
            }
            installShutdownHook();
        }

        void waitUntilIdle()
        {
            std::unique_lock<std::mutex> hold (lock);
            idle.wait (hold, [this] { return running() == 0; });
        }

        void stop()
        {
            std::vector<std::thread> all;
            {
                const std::lock_guard<std::mutex> hold (lock);
                queue.clear();
                for (auto& slot : slots)
                    if (slot.thread.joinable())
                        all.push_back (std::move (slot.thread));
            }
            for (auto& t : all)
                t.join();
            hookInstalled = false;
        }

    private:
        // Threads of ended workers, taken out of their slots; none allocates, and each is joined
        // when this goes.
        struct EndedThreads
        {
            ~EndedThreads()
            {
                for (auto& t : threads)
                    if (t.joinable())
                        t.join();
            }

            std::array<std::thread, mostWorkers> threads;
        };

        struct Slot
        {
            std::thread thread;
            bool working = false; // false from the moment its worker takes no more work
        };

        void work (Slot& slot)
        {
            for (;;)
            {
                juce::Image next;
                {
                    const std::lock_guard<std::mutex> hold (lock);
                    if (queue.empty())
                    {
                        slot.working = false;
                        idle.notify_all();
                        return;
                    }
                    next = std::move (queue.front());
                    queue.pop_front();
                }

                // Nobody else holds it any more (its window closed meanwhile): nothing to make it for.
                if (next.getReferenceCount() <= 1)
                    continue;

                try
                {
                    deferred (next)->make (false);
                }
                catch (...)
                {
                    // Out of memory, say: the first use tries again.
                }
            }
        }

        // How many slots have a worker taking work (called with the lock held).
        size_t running() const
        {
            return (size_t) std::count_if (slots.begin(), slots.end(), [] (const Slot& s) { return s.working; });
        }

        struct StopAtShutdown : private juce::DeletedAtShutdown
        {
            explicit StopAtShutdown (Workers& w) : workers (w) {}
            ~StopAtShutdown() override { workers.stop(); }
            Workers& workers;
        };

        void installShutdownHook()
        {
            if (hookInstalled.exchange (true))
                return;
            try
            {
                new StopAtShutdown (*this);
            }
            catch (...)
            {
                hookInstalled = false; // tried again when work is next asked for
            }
        }

        std::mutex lock;
        std::condition_variable idle;
        std::deque<juce::Image> queue;
        std::array<Slot, mostWorkers> slots;
        std::atomic<bool> hookInstalled { false };
    };

    Workers& workers()
    {
        static Workers w;
        return w;
    }
} // namespace

juce::Image makeDeferredImage (juce::Image::PixelFormat format, int width, int height, std::function<juce::Image()> makePixels)
{
    jassert (format == juce::Image::ARGB || format == juce::Image::RGB);
    return juce::Image (new DeferredPixelData (format, juce::jmax (1, width), juce::jmax (1, height), std::move (makePixels)));
}

bool hasPixels (const juce::Image& image)
{
    const auto* d = deferred (image);
    return d == nullptr || d->made();
}

void startWorkersWith (WorkerStart start)
{
    workerStart = start;
}

void makePixelsInBackground (const std::vector<juce::Image>& images)
{
    workers().add (images);
}

void waitForBackgroundPixels()
{
    workers().waitUntilIdle();
}

size_t pixelsMadeOnDemand()
{
    return madeOnDemand.load();
}

} // namespace imaging
