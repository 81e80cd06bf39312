#pragma once

// Lets the framework's messages (window events, posted callbacks, timers, repaints) flow in a
// test that has no message loop of its own.

#include <juce_events/juce_events.h>

namespace juce
{
// The framework's own step of its message loop (the modal loops that wrap it are compiled out):
// dispatches one message from the system queue, or returns false at once when there is none.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace testsupport
{
// Dispatches messages as they come for a while.
inline void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
}

// Dispatches every message that is waiting, and no more.
inline void drainMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}
} // namespace testsupport
