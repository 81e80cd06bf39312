#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <optional>

// The texts of the editor's dials: the precise readout under each dial, the range-end labels of
// the Serious panel, and the reading of a number the user typed. Dials are numbered in the
// editor's order: 0 drive (dB, shown on the 0 to 10 scale), 1 tilt (dB per octave), 2 output
// (dB), 3 mix (percent).
namespace korvanereadouts
{
enum Dial : size_t
{
    drive = 0,
    tilt = 1,
    output = 2,
    mix = 3
};

// The parameter behind each dial, in the editor's order (not the processor's).
inline const std::array<const char*, 4> parameterIds { "drive", "tilt", "output", "mix" };

// The readout text of a dial value in the dial's own unit: the drive on the 0 to 10 scale with
// one decimal ("2.0"); the tilt signed, with a second decimal only when it has one ("+1.25",
// "-4.5", "0.0"); the output with one decimal ("-96.0"); the mix with one decimal and "%"
// ("100.0%"). Values within 0.0001 of zero, and values that would print as zero, show as an
// unsigned zero: never "-0.0".
juce::String readoutText (size_t dial, double value);

// The number a typed readout text starts with, after trimming: an optional sign ("+", "-" or
// the minus sign U+2212 that the window itself writes) directly followed by a digit or by "."
// and a digit. Anything after the number (a unit, "%") is ignored. Nothing when the text does
// not start with a number ("abc", "x5", "") or the number is not finite.
std::optional<double> typedNumber (const juce::String& text);

// The Serious range-end label of a dial's minimum or maximum (in the dial's own unit): the drive
// on the 0 to 10 scale; whole numbers without decimals, others with one; a "+" before positive
// tilt and output values; every minus sign written as U+2212.
juce::String rangeLabelText (size_t dial, double value);

// The drive dial's own text conversions (its value is in dB, its text on the 0 to 10 scale).
// A value that is not finite shows as the default, "2.0"; a text without a leading number reads
// as display 0, which is -12 dB.
juce::String driveText (double driveDb);
double driveFromText (const juce::String& text);

// The minus sign the window writes (U+2212).
juce::String minusSign();
} // namespace korvanereadouts
