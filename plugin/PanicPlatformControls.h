#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <juce_core/juce_core.h>

// Values shared by the processor's parameters, the editor's dials and readouts and the
// character scene: the quality names and the displayed-saturation scale of the drive.
namespace panicplatformcontrols
{
// The quality parameter's choices; index 0 selects the 16x architecture, index 1 the 4x one.
inline const std::array<juce::String, 2>& qualityNames()
{
    static const std::array<juce::String, 2> names { juce::String ("Great (recommended)"),
                                                     juce::String ("Good (lower CPU)") };
    return names;
}

// The drive in dB shown on a 0 to 10 scale: 0 to 5 covers -12 to 0 dB (2.4 dB a unit),
// 5 to 10 covers 0 to 20 dB (4 dB a unit). A non-finite drive shows as the default, 2.
inline double displayedSaturationForDrive (double drive)
{
    if (! std::isfinite (drive))
        drive = -7.2;

    if (drive < -12.0)
        return 0.0;

    drive = std::min (drive, 20.0);
    return drive <= 0.0 ? (drive + 12.0) / 2.4 : drive * 0.25 + 5.0;
}

// The inverse: a display value, clamped to 0 to 10, back to dB. A non-finite display value
// counts as the default, 2 (-7.2 dB).
inline double driveForDisplayedSaturation (double displayed)
{
    if (! std::isfinite (displayed))
        displayed = 2.0;

    displayed = std::clamp (displayed, 0.0, 10.0);
    return displayed <= 5.0 ? 2.4 * displayed - 12.0 : (displayed - 5.0) * 4.0;
}
} // namespace panicplatformcontrols
