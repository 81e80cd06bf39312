#pragma once

#include <juce_events/juce_events.h>

namespace plugintest
{
// Counts the change messages a broadcaster delivers while it is attached (from construction to
// destruction). Messages arrive asynchronously: dispatch them before reading the count.
class ChangeCounter : private juce::ChangeListener
{
public:
    explicit ChangeCounter (juce::ChangeBroadcaster& b) : broadcaster (b) { broadcaster.addChangeListener (this); }
    ~ChangeCounter() override { broadcaster.removeChangeListener (this); }

    ChangeCounter (const ChangeCounter&) = delete;
    ChangeCounter& operator= (const ChangeCounter&) = delete;

    int count = 0;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    juce::ChangeBroadcaster& broadcaster;
};
} // namespace plugintest
