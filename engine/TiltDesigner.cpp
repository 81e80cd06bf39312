#include "engine/TiltDesigner.h"

#include <cmath>

namespace frozen::tilt
{
namespace
{
constexpr double pi = 3.141592653589793;
constexpr double lowCorner = 365.0;
constexpr double highCorner = 2740.0;
constexpr double reference = 1000.0;

// Near the Nyquist frequency tan() runs away; at low sample rates every frequency stops at
// 0.45 of the rate. Equal values keep the fixed frequency.
double limited (double frequency, double sampleRate) noexcept
{
    const double ceiling = 0.45 * sampleRate;
    return ceiling < frequency ? ceiling : frequency;
}
} // namespace

void TiltDesigner::prepare (double sampleRate) noexcept
{
    // A rate that is not positive and finite would leave NaN in every design; keep the
    // previous preparation instead (the kernel only ever passes its sanitised rate).
    if (! (sampleRate > 0.0 && std::isfinite (sampleRate)))
        return;

    const double low = std::tan (pi * limited (lowCorner, sampleRate) / sampleRate);
    const double high = std::tan (pi * limited (highCorner, sampleRate) / sampleRate);

    warped = { low, low, high, high };
    cosReference = std::cos (2.0 * pi * limited (reference, sampleRate) / sampleRate);
}

TiltCoefficients TiltDesigner::design (double tilt) const noexcept
{
    // Each of the four shelves adds tilt * 11.5 / 7.5 dB of treble.
    const double a = std::pow (10.0, (tilt / 7.5 * 11.5) / 20.0);
    const double s = std::sqrt (a);
    const double c = cosReference;

    TiltCoefficients result;
    double product = 1.0;

    for (int i = 0; i < 4; ++i)
    {
        const double k = warped[(size_t) i];
        const double denominator = k * s + 1.0;

        auto& section = result.sections[(size_t) i];
        section.b0 = a * (k / s + 1.0) / denominator;
        section.b1 = a * (k / s - 1.0) / denominator;
        section.a1 = (k * s - 1.0) / denominator;

        // |H|^2 at the reference frequency.
        product *= (section.b0 * section.b0 + section.b1 * section.b1 + 2.0 * section.b0 * section.b1 * c)
                 / (1.0 + section.a1 * section.a1 + 2.0 * section.a1 * c);
    }

    result.gain = 1.0 / std::sqrt (product);
    return result;
}
} // namespace frozen::tilt
