// calderine-quality: how clean the saturation is. Sines at -6 dBFS through the engine as the
// processor runs it (48 kHz, mix 100 %, tilt 0, output 0 dB, noise off), at drives of 0, +10 and
// +20 dB, per quality. For each it prints
//   - aliasing: the energy at every frequency that is not a harmonic of the input (nor DC),
//     relative to the fundamental, in dB. Harmonics above 24 kHz that fold back land here;
//   - THD: the energy of the harmonics 2, 3, ... below 24 kHz relative to the fundamental.
// Harmonics just above 24 kHz fall into the resamplers' transition band and fold back between
// about 21 and 24 kHz; the second aliasing column counts only what lands below 20 kHz, where
// one can hear it. THD is "-" when no harmonic lies below 24 kHz.
// Measured with a Hann-windowed FFT of 65536 samples after one second of settling. Each test
// frequency sits on an FFT bin (so each component occupies exactly three bins) and is nudged off
// exact divisors of the sample rate, where every alias would fall onto a harmonic and hide.

#include "engine/Engine.h"
#include "harness/SignalAnalysis.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int order = 16;
constexpr int fftLength = 1 << order;
constexpr int settle = 48000;
constexpr double amplitude = 0.5011872336272722; // -6 dBFS
constexpr double binWidth = sampleRate / fftLength;
constexpr double pi = 3.141592653589793;

// The bin nearest the wanted frequency whose aliases stay at least eight bins off the harmonic
// grid for the first folds.
int testBin (double wanted)
{
    for (int bin = (int) std::lround (wanted / binWidth);; ++bin)
    {
        bool clear = true;

        for (int fold = 1; fold <= 8 && clear; ++fold)
        {
            const int offset = (fold * fftLength) % bin;
            clear = std::min (offset, bin - offset) >= 8;
        }

        if (clear)
            return bin;
    }
}

struct Measurement
{
    double frequency, aliasingDb, audibleAliasingDb, thdPercent, thdDb;
    bool hasHarmonics;
};

Measurement measure (int mode, double drive, double wantedFrequency)
{
    frozen::Settings settings;
    settings.drive = drive;
    settings.tilt = 0.0;
    settings.mix = 1.0;
    settings.output = 0.0;
    settings.bypass = false;

    auto engine = std::make_unique<staticgui::Engine>();
    engine->prepare (sampleRate, 1, settings, mode);
    engine->configureLab (4, 1, false);
    engine->selectPreparedMode (mode, settings);
    engine->setNoiseMode (0);

    const int bin = testBin (wantedFrequency);
    const double frequency = bin * binWidth;
    const int length = settle + fftLength;
    juce::AudioBuffer<double> buffer (1, length);

    for (int n = 0; n < length; ++n)
        buffer.setSample (0, n, amplitude * std::sin (2.0 * pi * frequency * n / sampleRate));

    for (int start = 0; start < length; start += 512)
    {
        juce::AudioBuffer<double> block (buffer.getArrayOfWritePointers(), 1, start, std::min (512, length - start));
        engine->setTargets (settings);
        engine->process (block);
    }

    const auto spectrum = testsupport::magnitudeSpectrum (buffer.getReadPointer (0, settle), order);
    std::vector<bool> claimed (spectrum.size(), false);

    const auto claim = [&] (int centre) {
        double power = 0.0;

        for (int b = centre - 1; b <= centre + 1; ++b)
            if (b >= 0 && b < (int) spectrum.size() && ! claimed[(size_t) b])
            {
                claimed[(size_t) b] = true;
                power += spectrum[(size_t) b] * spectrum[(size_t) b];
            }

        return power;
    };

    // DC and what the mix high-pass leaves around it.
    for (int b = 0; b * binWidth < 20.0; ++b)
        claimed[(size_t) b] = true;

    const double fundamental = claim (bin);
    double harmonics = 0.0;

    for (int h = 2; (long) h * bin < fftLength / 2; ++h)
        harmonics += claim (h * bin);

    double rest = 0.0, audible = 0.0;

    for (size_t b = 0; b < spectrum.size(); ++b)
        if (! claimed[b])
        {
            rest += spectrum[b] * spectrum[b];

            if ((double) b * binWidth < 20000.0)
                audible += spectrum[b] * spectrum[b];
        }

    const auto decibels = [fundamental] (double power) { return 10.0 * std::log10 (std::max (power, 1e-300) / fundamental); };

    return { frequency, decibels (rest), decibels (audible), 100.0 * std::sqrt (harmonics / fundamental), decibels (harmonics),
             2 * bin < fftLength / 2 };
}
} // namespace

int main()
{
    const char* titles[] = { "Great (16x)", "Good (4x)" };
    const double drives[] = { 0.0, 10.0, 20.0 };
    const double frequencies[] = { 100.0, 1000.0, 5000.0, 12000.0 };

    std::printf ("Sines at -6 dBFS, 48 kHz, mix 100 %%, noise off; aliasing = non-harmonic energy re fundamental\n");
    std::printf ("%-12s %6s %10s %15s %18s %9s %9s\n", "quality", "drive", "freq (Hz)", "aliasing (dB)", "aliasing <20k (dB)",
                 "THD (%)", "THD (dB)");

    for (int mode = 0; mode < 2; ++mode)
        for (const double drive : drives)
            for (const double f : frequencies)
            {
                const auto m = measure (mode, drive, f);
                std::printf ("%-12s %+6.0f %10.1f %15.1f %18.1f", titles[mode], drive, m.frequency, m.aliasingDb,
                             m.audibleAliasingDb);

                if (m.hasHarmonics)
                    std::printf (" %9.3f %9.1f\n", m.thdPercent, m.thdDb);
                else
                    std::printf (" %9s %9s\n", "-", "-");
            }

    return 0;
}
