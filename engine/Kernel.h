#pragma once

#include "engine/KernelControlFrames.h"
#include "engine/KernelProbe.h"
#include "engine/KernelSettings.h"
#include "engine/LinearRamp.h"
#include "engine/TiltDesigner.h"
#include "engine/Timing.h"
#include "engine/WarmTapeDesigners.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstdint>
#include <memory>

namespace quality
{
// The saturation kernel: turns the wet buffer into the saturated signal, in place, in double
// precision, for one or two channels.
//
// Per host-rate sample: forward tilt, a slow decimated level detector, a level-following noise
// amplitude. Per oversampled sub-sample (F per sample): four Warm Tape sections, pre-gain and
// detector gain, noise, an odd polynomial clipper with first-order antiderivative anti-aliasing,
// two Warm Tape sections, post-gain and a soft saturator with optional bias. Then
// downsampling, a first-order allpass that tops the latency up to a whole number of samples,
// the exact inverse tilt, and a 5 ms fade-in after every numeric fault.
//
// Only (F = 16 or 4, true, false, NoProbe) exists; the switches are kept for the callers' type
// names. Members are public: the engine front and the dry reference read them directly, and the
// record layout is part of the contract with them.
//
// Only prepare() and configureLab() can throw (the Warm Tape designers' exceptions, allocation
// failures); processing never allocates, locks or throws, and never emits NaN or infinity.
template <int F, bool Switch1, bool Switch2, typename Probe>
class Kernel
{
public:
    static_assert (F == 16 || F == 4, "the kernel exists at 16x and 4x only");

    static constexpr int factor = F;
    static constexpr int capacity = 256; // largest chunk, and the size of every per-chunk buffer

    // Everything one host-rate sample of a chunk needs from the moving parameters.
    struct Frame
    {
        frozen::tilt::TiltCoefficients forwardTilt;
        frozen::tilt::TiltCoefficients inverseTilt;
        std::array<double, F> preGains {};
        std::array<double, F> postGains {};
    };

    // {b0, b1, a1} = {a, 1, a}: (a + z^-1) / (1 + a z^-1).
    using Allpass = timing::FractionalDelayAllpass;

    struct Channel
    {
        std::unique_ptr<juce::dsp::Oversampling<double>> resampler;
        double previousInput = 0.0;
        double tiltState[4] {};
        double inverseTiltState[4] {};
        double allpassState = 0.0;
        double preEqState[4][2] {};
        double postEqState[3] {}; // first-order section 4, then section 5's two states
        double detectorLevel = restingDetectorLevel;
        double detectorGain = 1.0;
        double detectorRate = 24000.0;
        double detectorAttack = 0.0;
        double detectorRelease = 0.0;
        int detectorDecimation = 2;
        int detectorCountdown = 0;
        std::uint32_t noiseSeed = firstNoiseSeed;
        std::uint32_t noiseState = firstNoiseSeed;
        double noiseEnvelope = 0.0;
        double envelopeAttack = 0.0;
        double envelopeRelease = 0.0;
        double noiseRateScale = 4.0;
        double noiseAmplitude[capacity] {};
        double detectorGains[capacity] {};
        double work[capacity] {};
    };

    // The detector level at rest (its lower clamp) and the gain that belongs to it.
    static constexpr double restingDetectorLevel = -48.610832293459595;
    static constexpr double restingDetectorGain = 1.0144715230463066;
    static constexpr std::uint32_t firstNoiseSeed = 2353993635u;  // 0x8C4F17A3
    static constexpr std::uint32_t secondNoiseSeed = 1588015833u; // 0x5EA732D9

    Kernel() noexcept = default;

    Kernel (const Kernel&) = delete;
    Kernel& operator= (const Kernel&) = delete;

    // Creates the resamplers, designs every filter for the rate, snaps the ramps to the settings
    // and clears the signal state at full level. The only operation that allocates. Throws
    // std::invalid_argument "Invalid Warm Tape processing rate" when F * sampleRate <= 2000.
    void prepare (double sampleRate, int channels, frozen::modelc::Settings settings);

    // Snaps ramps and coefficients to the settings and clears all signal state at full level.
    void restart (frozen::modelc::Settings settings) noexcept;

    // Starts the drive (20 ms) and tilt (25 ms) ramps toward the settings.
    void setTargets (frozen::modelc::Settings settings) noexcept;

    // Voicing: character 0..4 (Warm Tape variant, saturator bias, drive multiplier) and noise
    // mode (1: scale 1, 2: scale 100, anything else: off). The drive gains pick up the new
    // multiplier at the next restart or drive change.
    void configureLab (int character, int noiseMode);

    // Clears the per-channel signal state of both slots; 0 fades the output in again over 5 ms.
    void resetState (double fade) noexcept;

    // Saturates channels 0 .. min(buffer channels, channelCount) - 1 in place, in chunks of at
    // most 256 samples. Leaves the last chunk's frames for the dry reference.
    void processBuffer (juce::AudioBuffer<double>& buffer) noexcept;

    // Fills `frames` for the next `count` (1..256) samples and advances ramps and the control
    // countdown; called by processBuffer once per chunk.
    void makeFrames (int count) noexcept;

    // --- state, in the order the engine's records describe it ---
    Channel channels[2];

    Frame frames[capacity];
    abc::warmtape::Design warmTape;
    int character = 0;
    double noiseScale = 0.0;
    double bias = 0.0;
    double biasOutput = 0.0;
    double biasSlopeInverse = 1.0;
    frozen::tilt::TiltDesigner tiltDesigner;
    frozen::tilt::TiltCoefficients currentTilt;
    frozen::tilt::TiltCoefficients targetTilt;
    frozen::tilt::TiltCoefficients tiltIncrement;
    Allpass allpass;
    frozen::LinearRamp driveRamp;
    frozen::LinearRamp tiltRamp;
    double sampleRate = 44100.0;
    double fractionalDelay = 0.0;
    double fadeStep = 1.0;
    double fade = 1.0;
    double framedDrive = 0.0;
    double preGain = 1.0;
    double postGain = 1.0;
    double designedTilt = 0.0;
    int channelCount = 0;
    int naturalLatency = 0;
    int controlInterval = 1;
    int controlCountdown = 0;
    int frameStride = 1;

private:
    // Ramps, drive gains and tilt coefficients straight to the settings (no glide).
    void snapControls (frozen::modelc::Settings settings) noexcept;

    // V is double for one channel, lanes::Pair for two.
    template <typename V>
    bool runBaseRate (const double* const* input, int count) noexcept;

    template <typename V>
    bool runOutputStage (double* const* output, int count) noexcept;

    template <typename V, bool WithNoise>
    bool runOversampled (double* const* subSamples, int count) noexcept;

    void clipAll (const double* in, double* out, int count, double& previous) noexcept;

    template <typename V, bool WithBias>
    bool postAndSaturate (double* const* subSamples, int count) noexcept;

    // The saturator's input for the current chunk, per channel (F sub-samples per sample).
    alignas (64) double saturatorInput[2][F * capacity] {};
};

using Kernel16 = Kernel<16, true, false, NoProbe>;
using Kernel4 = Kernel<4, true, false, NoProbe>;

extern template class Kernel<16, true, false, NoProbe>;
extern template class Kernel<4, true, false, NoProbe>;
} // namespace quality
