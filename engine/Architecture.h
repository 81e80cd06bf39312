#pragma once

#include "engine/DryReference.h"
#include "engine/Kernel.h"
#include "engine/KernelProbe.h"
#include "engine/LinearRamp.h"
#include "engine/OutputFilters.h"
#include "engine/Settings.h"
#include "engine/WarmTapeDesigners.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace staticgui
{
// One complete processing chain per oversampling factor: Quality 0 runs at 16x ("Great"),
// Quality 1 at 4x ("Good"). It owns the saturation kernel, the latency-matched dry reference, the
// output filters and the output stage: mix, output and bypass ramps, the output gain (wet path
// only), a first-order wet shelf, four 12 Hz alignment allpasses and two fixed chunk buffers.
//
// Blocks of any size are processed in place in chunks of at most `capacity` samples: the kernel
// turns a copy of the chunk into the wet signal, the dry reference (reading the kernel's frames
// of the same chunk) turns another copy into the dry signal, then the output stage mixes them
// sample by sample. A numeric fault silences its chunk and resets the signal state.
//
// prepare() is the only operation that allocates (the resamplers). prepare() and configureLab()
// can throw (the Warm Tape designers refuse rates they cannot design for); after a successful
// prepare, configureLab runs at a rate the designers have already accepted. Everything else runs
// on the audio thread without allocating, locking or waiting.
template <int Quality, typename Probe>
class Architecture
{
public:
    static_assert (Quality == 0 || Quality == 1, "architecture 0 is the 16x chain, 1 the 4x chain");

    static constexpr int factor = Quality == 0 ? 16 : 4;
    static constexpr int capacity = 256;

    using KernelType = quality::Kernel<factor, true, false, quality::NoProbe>;
    using DryReferenceType = quality::DryReference<factor, false>;

    // First-order allpass (a + z^-1) / (1 + a z^-1), its corner at 12 Hz.
    struct AlignmentAllpass
    {
        double coefficient = 0.0;
        double state = 0.0;
    };

    Architecture() noexcept = default;

    Architecture (const Architecture&) = delete;
    Architecture& operator= (const Architecture&) = delete;

    // Allocates the resamplers, designs every filter and snaps the ramps to the settings. Throws
    // std::runtime_error "Accepted backend no longer has seven-sample latency" when the kernel's
    // latency is not 7 samples, and passes on the Warm Tape designers' exceptions.
    void prepare (double sampleRate, int channels, frozen::Settings settings);

    // Snaps the ramps to the settings and clears all signal state. Allocates nothing.
    void restart (frozen::Settings settings) noexcept;

    // Starts the kernel's drive and tilt ramps and the mix, output and bypass ramps.
    void setTargets (frozen::Settings settings) noexcept;

    // Clears all signal state; ramps, output gain, coefficients and voicing stay.
    void reset() noexcept;

    // Voicing: character 0..4 (the kernel's voicing, the wet shelf and the alignment allpasses)
    // and the kernel's noise mode; wetEq decides whether the wet EQ's result is used.
    void configureLab (int character, int noiseMode, bool wetEq);

    // The kernel's noise scale: mode 1 gives 1, mode 2 gives 100, anything else turns it off.
    void setNoiseMode (int mode) noexcept;

    void process (juce::AudioBuffer<float>& buffer) noexcept { processBuffer (buffer); }
    void process (juce::AudioBuffer<double>& buffer) noexcept { processBuffer (buffer); }

    // Processes the block in place (instantiated for float and double).
    template <typename T>
    void processBuffer (juce::AudioBuffer<T>& buffer) noexcept;

    // The latency every path of the engine has, at both factors.
    int latencySamples() const noexcept { return 7; }
    int naturalLatencySamples() const noexcept { return kernel.naturalLatency; }
    double resamplerLatency() const noexcept;
    double fractionalPadding() const noexcept { return kernel.fractionalDelay; }

    KernelType kernel;
    DryReferenceType dryReference;
    frozen::OutputFilters outputFilters;
    double wetShelfState[2] {};
    abc::warmtape::Coefficients wetShelf {};
    AlignmentAllpass alignment[4] {};
    int character = 0;
    bool wetEq = true;
    frozen::LinearRamp mixRamp;
    frozen::LinearRamp outputRamp;
    frozen::LinearRamp bypassRamp;
    double wetBuffer[2][capacity] {};
    double dryBuffer[2][capacity] {};
    double outputDb = 0.0;
    double outputGain = 1.0;
    double sampleRate = 48000.0;
    int channelCount = 0;

    // The first-order wet shelf for a rate, normalised to unity gain at 1 kHz: the default design
    // (+0.75 dB treble above about 2.25 kHz) or character 4's gentler one (+0.375 dB).
    static abc::warmtape::Coefficients designWetShelf (double sampleRate, bool characterFour) noexcept;

private:
    // The mix, output and bypass ramps and the output gain straight to sanitised values.
    void snapOutputStage (double mix, double output, double bypass) noexcept;
    void clearOutputStageState() noexcept;
    void recoverFromFault() noexcept;

    // The output stage over one chunk; V is double for one channel, lanes::Pair for two.
    template <typename V, typename T>
    bool mixChunk (T* const* outputs, int n) noexcept;
};

using Architecture16 = Architecture<0, quality::NoProbe>;
using Architecture4 = Architecture<1, quality::NoProbe>;

extern template class Architecture<0, quality::NoProbe>;
extern template class Architecture<1, quality::NoProbe>;
} // namespace staticgui
