#pragma once

#include "engine/Engine.h"
#include "engine/Settings.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <array>
#include <atomic>

// The plug-in's audio processor: one per plug-in instance. It owns the parameter tree, hands
// the parameters to the saturation engine once per block, switches between the engine's two
// prepared oversampling architectures when the quality changes, saves and restores its state
// and holds the instance's appearance (0 Fun, 1 Serious). Appearance changes are announced
// through the ChangeBroadcaster base, never to the host.
class KorvaneProcessor : public juce::AudioProcessor,
                         public juce::ChangeBroadcaster
{
public:
    KorvaneProcessor();
    ~KorvaneProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;

    bool supportsDoublePrecisionProcessing() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    void reset() override;
    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    // The six parameters, added in the order drive, tilt, mix, output, bypass, quality.
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // The identifiers in the order of the parameters (and of the saved "PARAM" children).
    static const std::array<juce::String, 6>& parameterIds();

    // The canonical state tree made from any tree: "schemaVersion" 101, a validated
    // "appearance" and six "PARAM" children with values clamped and snapped to their ranges
    // (defaults where missing or not finite).
    juce::ValueTree cleanState (const juce::ValueTree& source) const;

    //==============================================================================
    // Appearance of this instance. Values other than 0 and 1 are ignored; a change sends a
    // change message (delivered later on the message thread). Message thread only.
    void setAppearance (int newAppearance);
    int getAppearance() const noexcept { return appearance.load(); }

    // The stored default appearance for new instances, read from the preferences file once
    // per process (0 when there is no valid file).
    static int defaultAppearance();

    // Stores a new default appearance (0 or 1) in the preferences file and, on success, in
    // the cached value. False when the value is invalid or the file could not be written;
    // the cached value then stays as it was.
    static bool setDefaultAppearance (int newDefault);

    //==============================================================================
    // Used by the block path and the preparation; public for the tests.
    frozen::Settings currentSettings (bool forceBypass) const;
    int requestedQuality() const;
    int getPreparedQuality() const noexcept { return preparedQuality; }

    juce::AudioProcessorValueTreeState valueTreeState;
    std::array<std::atomic<float>*, 6> rawParameterValues {};
    std::atomic<int> appearance { 0 };

private:
    template <typename Sample>
    void process (juce::AudioBuffer<Sample>& buffer, juce::MidiBuffer& midi, bool forceBypass);

    // The canonical tree of an accepted state blob, migrated from its format; an invalid tree
    // when the blob is refused or its document is not one of the accepted formats.
    juce::ValueTree canonicalStateFrom (const void* data, int sizeInBytes) const;
    void applyState (const juce::ValueTree& canonical);

    int preparedQuality = 0;
    bool engineReady = false; // false until a preparation succeeds
    staticgui::Engine engine;

    JUCE_DECLARE_NON_COPYABLE (KorvaneProcessor)
};
