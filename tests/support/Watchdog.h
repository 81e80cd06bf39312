#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace testsupport
{
// Ends the test program with a message naming `what` when the scope is not left within
// `timeoutMs`, so that a call that hangs fails the suite instead of freezing it (a thread stuck
// in a loop cannot be stopped any other way).
class Watchdog
{
public:
    Watchdog (juce::String what, int timeoutMs);
    ~Watchdog();

    Watchdog (const Watchdog&) = delete;
    Watchdog& operator= (const Watchdog&) = delete;

private:
    std::mutex mutex;
    std::condition_variable left;
    bool done = false;
    std::thread thread;
};
} // namespace testsupport
