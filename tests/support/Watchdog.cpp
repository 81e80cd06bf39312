/*
 * A helper thread waits on the condition variable for up to timeoutMs. If the destructor has not
 * set done by then, the thread prints the failure and ends the process.
 */
#include "tests/support/Watchdog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace testsupport
{
Watchdog::Watchdog (juce::String what, int timeoutMs)
{
    thread = std::thread ([this, what, timeoutMs] {
        std::unique_lock<std::mutex> lock (mutex);

        // The predicate guards against spurious wakeups and against a notify that comes before the
        // wait starts.
        if (! left.wait_for (lock, std::chrono::milliseconds (timeoutMs), [this] { return done; }))
        {
            // Integer division: 1500 ms prints as 1 s.
            std::fprintf (stderr, "\nFAILED: %s did not return within %d s; the test program stops here\n",
                          what.toRawUTF8(), timeoutMs / 1000);
            std::fflush (stderr);
            // _Exit skips destructors and exit handlers, so the stuck code cannot hold up the
            // exit.
            std::_Exit (1);
        }
    });
}

Watchdog::~Watchdog()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        done = true;
    }

    left.notify_one();
    thread.join();
}
} // namespace testsupport
