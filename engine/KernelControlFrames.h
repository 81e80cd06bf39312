#pragma once

#include "engine/TiltDesigner.h"

// Helpers of the kernel's control frames: the drive-to-gain map and the arithmetic on tilt
// records that the frames are built from. The frames themselves belong to quality::Kernel
// (Kernel::Frame, Kernel::makeFrames).

namespace abc::warmtape::constants
{
// Drive gains at drive amounts 0, 25, 50, 75 and 100: {preGain, postGain, ln preGain,
// ln postGain}. Between rows the gains are interpolated in the log domain; on a row the stored
// gains are used as they are.
inline constexpr double driveAnchors[5][4] = {
    { 0.7371102333375827, 1.6128984995404714, -0.30501782764139473, 0.4780328706537988 },
    { 1.4040297627591647, 0.8507810482119769, 0.339346503925347, -0.16160047116040877 },
    { 3.2818443769392043, 0.37734786964746114, 1.188405574401442, -0.974587785828449 },
    { 7.776380247758554, 0.19989669888983427, 2.0510909661372745, -1.6099545514198697 },
    { 18.454443429140884, 0.19271434441080001, 2.9153051777579364, -1.6465462672518312 },
};
} // namespace abc::warmtape::constants

namespace quality
{
struct DriveGains
{
    double preGain = 1.0;
    double postGain = 1.0;
};

// Gains before and after the clipper for a drive in dB. Drive -12..20 dB maps to amount
// 0..100 (0 dB is 50); characters 3 and 4 drive 25 % harder, up to amount 125, where the last
// segment's log slopes are continued.
DriveGains driveGains (double drive, int character) noexcept;

// The exact inverse of a tilt cascade: sections in mirror order, each the reciprocal
// (1 + a1 z^-1) / (b0 + b1 z^-1) normalised by b0, and the reciprocal gain.
frozen::tilt::TiltCoefficients invertTilt (const frozen::tilt::TiltCoefficients& t) noexcept;

// Entry-wise operations over the thirteen values of a tilt record (twelve section coefficients
// and the gain), used to glide the coefficients across a control period.
frozen::tilt::TiltCoefficients tiltIncrement (const frozen::tilt::TiltCoefficients& target,
                                              const frozen::tilt::TiltCoefficients& current,
                                              double reciprocalPeriod) noexcept;
void addTiltIncrement (frozen::tilt::TiltCoefficients& current, const frozen::tilt::TiltCoefficients& increment) noexcept;
bool tiltIsZero (const frozen::tilt::TiltCoefficients& t) noexcept;
bool tiltEquals (const frozen::tilt::TiltCoefficients& a, const frozen::tilt::TiltCoefficients& b) noexcept;
} // namespace quality
