#pragma once

#include "engine/Architecture.h"
#include "engine/Settings.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <tuple>

namespace staticgui
{
// The saturation engine: both oversampling architectures prepared side by side, and the index of
// the one that processes. Switching quality only restarts an already prepared architecture, so
// it can happen inside the audio callback without allocating.
//
// The processor calls prepare, configureLab and selectPreparedMode at activation; per block
// setTargets and process; on a quality change selectPreparedMode, configureLab(4, 1, false) and
// selectPreparedMode again; reset when the host stops processing. Only prepare allocates or
// throws. No call may overlap another.
class Engine
{
public:
    Engine() noexcept;
    ~Engine();

    Engine (const Engine&) = delete;
    Engine& operator= (const Engine&) = delete;

    // Prepares the 16x then the 4x architecture, then selects 4x when mode > 0, else 16x.
    void prepare (double sampleRate, int channels, frozen::Settings settings, int mode);

    // Selects an architecture (4x when mode > 0) and restarts it with the settings.
    void selectPreparedMode (int mode, const frozen::Settings& settings) noexcept;

    void setTargets (frozen::Settings settings) noexcept;

    // Voicing of the selected architecture only. A failure here cannot be recovered from on the
    // audio thread, so it ends the process.
    void configureLab (int character, int noiseMode, bool wetEq) noexcept;

    // The selected architecture's kernel noise: 1 gives 1.0, 2 gives 100.0, anything else off.
    void setNoiseMode (int mode) noexcept;

    void reset() noexcept;

    // Processes the block in place on the selected architecture.
    void process (juce::AudioBuffer<float>& buffer) noexcept;
    void process (juce::AudioBuffer<double>& buffer) noexcept;

    // Of the selected architecture.
    int latencySamples() const noexcept;
    int naturalLatencySamples() const noexcept;
    double resamplerLatency() const noexcept;
    double fractionalPadding() const noexcept;

    std::tuple<Architecture<0, quality::NoProbe>, Architecture<1, quality::NoProbe>> architectures;
    int selector = 0;

private:
    template <typename Function>
    decltype (auto) withSelected (Function&& f);
    template <typename Function>
    decltype (auto) withSelected (Function&& f) const;
};
} // namespace staticgui
