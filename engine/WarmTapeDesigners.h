#pragma once

#include <array>
#include <complex>
#include <cmath>
#include <cstddef>

namespace abc::warmtape
{
// One section (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2); a first-order section has
// b2 = a2 = 0. The default is the transparent section.
struct Coefficients
{
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
};

// The Warm Tape equaliser: four sections before the clipper and two after it (section 4, the
// first post section, is always first order). Thirty doubles in this order.
struct Design
{
    std::array<Coefficients, 4> pre {};
    std::array<Coefficients, 2> post {};
};

// Complex frequency response of a cascade of N sections at `frequency` Hz for sections running
// at `rate` Hz. Never throws; a non-finite angle gives NaN.
template <std::size_t N>
std::complex<double> response (const std::array<Coefficients, N>& sections, double frequency, double rate) noexcept
{
    const double w = 2.0 * 3.141592653589793 * frequency / rate;
    const std::complex<double> u = std::isfinite (w)
                                     ? std::complex<double> (std::cos (w), -std::sin (w))
                                     : std::complex<double> (std::nan (""), std::nan (""));
    const std::complex<double> u2 = u * u;

    std::complex<double> h (1.0, 0.0);

    for (const auto& c : sections)
        h = h * ((c.b0 + c.b1 * u + c.b2 * u2) / (1.0 + c.a1 * u + c.a2 * u2));

    return h;
}

template <std::size_t N>
std::complex<double> response (const Coefficients (&sections)[N], double frequency, double rate) noexcept
{
    std::array<Coefficients, N> copy {};

    for (std::size_t i = 0; i < N; ++i)
        copy[i] = sections[i];

    return response (copy, frequency, rate);
}

// Designs the Warm Tape equaliser for sections running at `rate` Hz (the kernel's oversampled
// rate), both cascades normalised to unity gain at 1 kHz.
// Throws std::invalid_argument "Invalid Warm Tape processing rate" when rate <= 2000 or is not
// finite, std::runtime_error "Invalid Warm Tape filter normalization" when a cascade's gain at
// 1 kHz is not a positive finite number.
Design design (double rate);
} // namespace abc::warmtape

namespace characterlab
{
// The Warm Tape design with sections 1, 3 and 5 replaced by a character's voicing (character 0
// is the plain design; 1 and 2 are the same; 3 and 4 have their own treble), renormalised.
// Throws what abc::warmtape::design throws, and "Invalid Warm Tape filter normalization".
abc::warmtape::Design design (double rate, int character);
} // namespace characterlab
