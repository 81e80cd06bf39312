/*
 * Computes the shared generators and measurements with plain loops over double arrays. Amplitude
 * and phase at one frequency come from a Hann-windowed one-bin DFT, which phaseDelay and
 * gainAtFrequency run once on the input and once on the output. Whole spectra come from a radix-2
 * FFT over a Hann-windowed power-of-two prefix. Phases go through wrapPhase into (-pi, pi], and no
 * function keeps state between calls.
 */
#include "harness/SignalAnalysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace testsupport
{
namespace
{
constexpr double pi = 3.141592653589793238462643383279502884;

double wrapPhase (double phase)
{
    // std::remainder returns a value in [-pi, pi]; the next line turns -pi into +pi, so 3 pi / 2
    // becomes -pi / 2.
    phase = std::remainder (phase, 2.0 * pi);
    return phase <= -pi ? phase + 2.0 * pi : phase;
}

// In-place iterative radix-2 FFT (forward, no scaling).
void fft (std::vector<std::complex<double>>& data)
{
    const size_t n = data.size();

    // Bit-reversal reordering: j tracks i with its bits reversed, advanced by a carry from the top
    // bit down (n = 8, i = 1 gives j = 4), and swapping only when i < j exchanges each pair once.
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;

        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;

        j ^= bit;

        if (i < j)
            std::swap (data[i], data[j]);
    }

    // Butterfly stages for blocks of 2, 4, ... n samples; the twiddle starts at 1 and turns by
    // exp(-2 pi i / len), and the negative sign makes the transform forward.
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const double angle = -2.0 * pi / (double) len;
        const std::complex<double> unit (std::cos (angle), std::sin (angle));

        for (size_t start = 0; start < n; start += len)
        {
            std::complex<double> w (1.0, 0.0);

            for (size_t k = 0; k < len / 2; ++k)
            {
                const auto a = data[start + k];
                const auto b = data[start + k + len / 2] * w;
                data[start + k] = a + b;
                data[start + k + len / 2] = a - b;
                w *= unit;
            }
        }
    }
}
} // namespace

std::vector<double> makeSine (double frequency, double sampleRate, int length, double amplitude, double phase)
{
    // A negative length yields an empty signal.
    std::vector<double> out ((size_t) std::max (0, length));

    for (size_t n = 0; n < out.size(); ++n)
        out[n] = amplitude * std::sin (2.0 * pi * frequency * (double) n / sampleRate + phase);

    return out;
}

Phasor measureAtFrequency (const double* signal, int length, double frequency, double sampleRate)
{
    std::complex<double> sum (0.0, 0.0);
    double windowSum = 0.0;
    const double w = 2.0 * pi * frequency / sampleRate;

    for (int n = 0; n < length; ++n)
    {
        const double window = 0.5 - 0.5 * std::cos (2.0 * pi * (n + 0.5) / length);
        sum += signal[n] * window * std::complex<double> (std::cos (w * n), -std::sin (w * n));
        windowSum += window;
    }

    if (windowSum <= 0.0)
        return {};

    // Scaling by 2 / windowSum undoes the window gain and the halved amplitude of the one-sided
    // correlation, so a unit cosine reads magnitude 1 and a makeSine sine reads phase -pi / 2.
    const auto bin = sum * (2.0 / windowSum);
    return { std::abs (bin), wrapPhase (std::arg (bin)) };
}

double phaseDelay (const double* input, const double* output, int length, double frequency, double sampleRate,
                   double expectedDelay)
{
    const auto in = measureAtFrequency (input, length, frequency, sampleRate);
    const auto out = measureAtFrequency (output, length, frequency, sampleRate);
    const double w = 2.0 * pi * frequency / sampleRate;
    // Phase lag relative to the lag that the expected delay would give, wrapped to half a turn.
    const double extraLag = wrapPhase (in.phase - out.phase - w * expectedDelay);
    // For a 16-sample period, a true delay of 20 leaves a measured phase lag of pi / 2:
    // expectedDelay 0 gives 4, and expectedDelay 16 gives 20.
    return expectedDelay + extraLag / w;
}

double gainAtFrequency (const double* input, const double* output, int length, double frequency, double sampleRate)
{
    const auto in = measureAtFrequency (input, length, frequency, sampleRate);
    const auto out = measureAtFrequency (output, length, frequency, sampleRate);
    return in.magnitude > 0.0 ? out.magnitude / in.magnitude : std::numeric_limits<double>::infinity();
}

double crossCorrelationDelay (const double* input, const double* output, int length, int maxLag)
{
    // Clamping keeps at least one overlapping sample for every lag.
    maxLag = std::clamp (maxLag, 0, std::max (0, length - 1));
    std::vector<double> correlation ((size_t) maxLag + 1, 0.0);

    for (int lag = 0; lag <= maxLag; ++lag)
    {
        double sum = 0.0;

        for (int n = lag; n < length; ++n)
            sum += input[n - lag] * output[n];

        correlation[(size_t) lag] = sum / (double) (length - lag);
    }

    // Ties go to the smallest lag; a peak at either end has no neighbour on one side, so it stays
    // a whole lag.
    const auto best = (int) (std::max_element (correlation.begin(), correlation.end()) - correlation.begin());

    if (best == 0 || best == maxLag)
        return best;

    const double left = correlation[(size_t) best - 1];
    const double centre = correlation[(size_t) best];
    const double right = correlation[(size_t) best + 1];
    const double curvature = left - 2.0 * centre + right;
    // Correlations 1, 3, 2 around lag 5 give curvature -3 and 5 + 0.5 * (1 - 2) / -3 = 5.17.
    return curvature == 0.0 ? best : best + 0.5 * (left - right) / curvature;
}

std::vector<double> magnitudeSpectrum (const double* signal, int order)
{
    const size_t n = (size_t) 1 << order;
    std::vector<std::complex<double>> data (n);
    double windowSum = 0.0;

    for (size_t i = 0; i < n; ++i)
    {
        const double window = 0.5 - 0.5 * std::cos (2.0 * pi * (double) i / (double) n);
        data[i] = signal[i] * window;
        windowSum += window;
    }

    fft (data);

    std::vector<double> magnitudes (n / 2 + 1);

    for (size_t i = 0; i < magnitudes.size(); ++i)
        magnitudes[i] = std::abs (data[i]) * 2.0 / windowSum;

    return magnitudes;
}

double rms (const double* signal, int length)
{
    double sum = 0.0;

    for (int n = 0; n < length; ++n)
        sum += signal[n] * signal[n];

    return length > 0 ? std::sqrt (sum / length) : 0.0;
}

double peak (const double* signal, int length)
{
    double p = 0.0;

    for (int n = 0; n < length; ++n)
        p = std::max (p, std::abs (signal[n]));

    return p;
}

bool allFinite (const double* signal, int length)
{
    // Negative lengths count as empty, which passes.
    return std::all_of (signal, signal + std::max (0, length), [] (double v) { return std::isfinite (v); });
}

bool isSubnormal (double value)
{
    return std::fpclassify (value) == FP_SUBNORMAL;
}
} // namespace testsupport
