#pragma once

#include <algorithm>
#include <cmath>

namespace frozen::modelc
{
// The saturation kernel's parameter record: drive in dB and tilt in dB per octave.
struct Settings
{
    double drive = 0.0;
    double tilt = 0.0;
};

// What the kernel actually runs with: a non-finite value counts as 0, then drive is limited to
// -12..20 dB and tilt to -7.5..7.5 dB per octave (the engine front already keeps the tilt within
// +-4.5; the wider limit only protects the tilt designer from direct callers).
inline Settings sanitised (Settings s) noexcept
{
    const double drive = std::isfinite (s.drive) ? s.drive : 0.0;
    const double tilt = std::isfinite (s.tilt) ? s.tilt : 0.0;
    return { std::clamp (drive, -12.0, 20.0), std::clamp (tilt, -7.5, 7.5) };
}
} // namespace frozen::modelc
