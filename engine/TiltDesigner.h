#pragma once

#include <array>

namespace frozen::tilt
{
// (b0 + b1 z^-1) / (1 + a1 z^-1). The default is the transparent section.
struct FirstOrderSection
{
    double b0 = 1.0;
    double b1 = 0.0;
    double a1 = 0.0;
};

// Four first-order shelves in cascade, then `gain`. Thirteen doubles in this order; the
// kernel's control frames store the record as it stands.
struct TiltCoefficients
{
    std::array<FirstOrderSection, 4> sections {};
    double gain = 1.0;
};

// Designs the tilt equaliser at the base sample rate: two identical first-order high shelves
// about 365 Hz and two about 2740 Hz, each adding tilt * 11.5 / 7.5 dB of treble, and a gain
// that pins the cascade to unity at 1 kHz so the tilt pivots there.
//
// prepare() takes a positive finite rate and ignores any other; design() takes a finite tilt in
// dB per octave. Neither allocates or throws. A designer that was never prepared holds zeros.
class TiltDesigner
{
public:
    void prepare (double sampleRate) noexcept;
    TiltCoefficients design (double tilt) const noexcept;

    // tan(pi f / rate) for the corner of each section, then cos(2 pi f_ref / rate).
    std::array<double, 4> warped {};
    double cosReference = 0.0;
};
} // namespace frozen::tilt
