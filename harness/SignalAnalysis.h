#pragma once

#include <vector>

// Signal generators and measurements shared by the tests, benchmarks and tools. Everything is
// double precision and works on plain sample arrays, so it serves engine buffers, rendered
// files and single channels of a juce::AudioBuffer alike (pass getReadPointer(c)).
namespace testsupport
{
// amplitude * sin(2 pi frequency n / sampleRate + phase) for n = 0 .. length - 1.
std::vector<double> makeSine (double frequency, double sampleRate, int length, double amplitude = 1.0, double phase = 0.0);

// A sinusoid's amplitude and phase at one frequency: the signal is modelled as
// magnitude * cos(2 pi frequency n / sampleRate + phase), n counted from the first sample passed.
struct Phasor
{
    double magnitude = 0.0;
    double phase = 0.0; // radians, in (-pi, pi]
};

// Single-bin DFT with a Hann window over `length` samples. Leakage from other frequencies is
// small when the window holds many periods; for an exact result use whole periods.
Phasor measureAtFrequency (const double* signal, int length, double frequency, double sampleRate);

// Delay of `output` relative to `input` at one frequency, in samples (positive: output later),
// from the phase difference. The phase only fixes the delay modulo one period: of the candidates
// the one nearest `expectedDelay` is returned, so the result is unambiguous while the true delay
// lies within half a period of that guess.
double phaseDelay (const double* input, const double* output, int length, double frequency, double sampleRate,
                   double expectedDelay = 0.0);

// |output| / |input| at one frequency.
double gainAtFrequency (const double* input, const double* output, int length, double frequency, double sampleRate);

// Lag (in samples, 0 .. maxLag) at which `output` best matches `input` by cross-correlation over
// the samples both cover, refined between samples by fitting a parabola through the peak and its
// neighbours. Suited to broadband or low-frequency signals; a pure high tone has many peaks.
double crossCorrelationDelay (const double* input, const double* output, int length, int maxLag);

// Magnitude spectrum of the first 2^order samples, Hann-windowed and scaled so that a full-scale
// sine on a bin centre reads 1.0. Entry i is frequency i * sampleRate / 2^order, for
// i = 0 .. 2^(order-1).
std::vector<double> magnitudeSpectrum (const double* signal, int order);

double rms (const double* signal, int length);
double peak (const double* signal, int length);
bool allFinite (const double* signal, int length);

// True for a non-zero value below the smallest normal double (a denormal).
bool isSubnormal (double value);
} // namespace testsupport
