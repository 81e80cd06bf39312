#include "tests/plugin/CalderineHost.h"

#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using testsupport::drainMessages;
using testsupport::pumpMessages;

// Closes a host window as a host does: the plug-in's view goes while the host's window is still
// on the desktop. The framework's X11 embedding (the host side of these tests) answers window
// events with callbacks posted to itself that do not check that it still exists, so every
// waiting event and callback is delivered first; nothing is dispatched between that and the
// deletion.
void closeWindow (std::unique_ptr<juce::AudioProcessorEditor>& editor)
{
    pumpMessages (100);
    drainMessages();
    editor.reset();
    pumpMessages (50);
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

    closeWindow (editor);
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

    closeWindow (editor);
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
