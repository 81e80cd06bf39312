#include "tests/plugin/CalderineHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace juce
{
// The framework's own step of its message loop (the modal loops that wrap it are compiled out):
// dispatches one message from the system queue, or returns false at once when there is none.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// Lets the host's and the plug-in's messages (window events, timers, repaints) flow for a while.
void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
}

// Opens the plug-in's window as a host does (in a window of its own on the display), lets it
// run and closes it again.
void openAndClose (juce::AudioPluginInstance& instance, bool showOnDesktop)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);

    if (showOnDesktop)
    {
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        pumpMessages (300);
        EXPECT_EQ (editor->getWidth(), 900);
        EXPECT_EQ (editor->getHeight(), 675);
    }

    editor.reset();
    pumpMessages (50);
}

TEST (HostEditor, HostResizesAreHeldAtFourToThreeWithinTheLimits)
{
    auto instance = hosttest::load();
    ASSERT_NE (instance, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    pumpMessages (200);

    // The host asks the plug-in's view for each size it wants and takes the size it is given.
    struct Case
    {
        int requestedWidth, requestedHeight, width, height;
    };
    for (const auto& c : { Case { 500, 375, 728, 546 }, Case { 2000, 1500, 1448, 1086 }, Case { 1100, 825, 1100, 825 },
                           Case { 1200, 600, 800, 600 }, Case { 1000, 1000, 1000, 750 } })
    {
        editor->setSize (c.requestedWidth, c.requestedHeight);
        pumpMessages (50);
        EXPECT_EQ (editor->getWidth(), c.width) << c.requestedWidth << " x " << c.requestedHeight;
        EXPECT_EQ (editor->getHeight(), c.height) << c.requestedWidth << " x " << c.requestedHeight;
    }

    editor.reset();
    pumpMessages (50);
}

// Blocks of noise through the plug-in on a thread of their own, as a host's audio thread.
class AudioThread
{
public:
    explicit AudioThread (juce::AudioPluginInstance& instanceToRun) : instance (instanceToRun)
    {
        thread = std::thread ([this] {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            juce::Random random (7);
            while (running.load())
            {
                for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                    for (int i = 0; i < buffer.getNumSamples(); ++i)
                        buffer.setSample (channel, i, random.nextFloat() * 0.5f - 0.25f);
                instance.processBlock (buffer, midi);
                blocks.fetch_add (1);
            }
        });
    }

    ~AudioThread()
    {
        running.store (false);
        thread.join();
    }

    std::atomic<int> blocks { 0 };

private:
    juce::AudioPluginInstance& instance;
    std::atomic<bool> running { true };
    std::thread thread;
};

TEST (HostEditor, OpensClosesAndReopensAtAnyTimeAlsoWhileAudioRuns)
{
    auto instance = hosttest::load();
    ASSERT_NE (instance, nullptr);
    EXPECT_TRUE (instance->hasEditor());

    // Before the host has prepared anything.
    openAndClose (*instance, true);
    openAndClose (*instance, false);

    instance->prepareToPlay (48000.0, 512);
    {
        AudioThread audio (*instance);
        auto* drive = hosttest::parameter (*instance, "Saturation");
        ASSERT_NE (drive, nullptr);

        for (int round = 0; round < 3; ++round)
        {
            drive->setValueNotifyingHost ((float) round / 3.0f);
            openAndClose (*instance, true);
        }
        openAndClose (*instance, false);
        EXPECT_GT (audio.blocks.load(), 0);
    }
    instance->releaseResources();

    // And after the host stopped the audio.
    openAndClose (*instance, true);
}
} // namespace
