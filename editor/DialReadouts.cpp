#include "editor/DialReadouts.h"

#include "plugin/PanicPlatformControls.h"

#include <cmath>

namespace korvanereadouts
{
namespace
{
// Below this magnitude a value counts as zero, so that a float parameter a hair off zero does
// not show a sign.
constexpr double zeroSnap = 0.0001;

// `value` with `decimals` fixed decimals; a value that rounds to zero at that precision is
// written as plain zero, so that no "-0.0" appears.
juce::String fixed (double value, int decimals)
{
    if (std::round (std::abs (value) * std::pow (10.0, decimals)) == 0.0)
        value = 0.0;
    return juce::String (value, decimals);
}

bool isDigit (juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}
} // namespace

juce::String minusSign()
{
    return juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"));
}

juce::String readoutText (size_t dial, double value)
{
    using panicplatformcontrols::displayedSaturationForDrive;

    double snapped = std::abs (value) < zeroSnap ? 0.0 : value;

    switch (dial)
    {
        case drive:
            return fixed (displayedSaturationForDrive (value), 1);

        case tilt:
        {
            const double tenths = 10.0 * snapped;
            int decimals = std::abs (tenths - std::round (tenths)) > zeroSnap ? 2 : 1;
            // A value that prints as zero is zero: no sign and no second decimal.
            if (std::round (std::abs (snapped) * std::pow (10.0, decimals)) == 0.0)
            {
                snapped = 0.0;
                decimals = 1;
            }
            return (snapped > 0.0 ? "+" : "") + fixed (snapped, decimals);
        }

        case output:
            return fixed (snapped, 1);

        case mix:
        default:
            return fixed (snapped, 1) + "%";
    }
}

std::optional<double> typedNumber (const juce::String& text)
{
    auto trimmed = text.trim();
    if (trimmed.startsWith (minusSign()))
        trimmed = "-" + trimmed.substring (1);

    auto p = trimmed.getCharPointer();
    if (*p == '+' || *p == '-')
        ++p;
    const bool startsWithNumber = isDigit (*p) || (*p == '.' && isDigit (p[1]));
    if (! startsWithNumber)
        return std::nullopt;

    const double number = trimmed.getDoubleValue();
    if (! std::isfinite (number))
        return std::nullopt;
    return number;
}

juce::String rangeLabelText (size_t dial, double value)
{
    if (dial == drive)
        value = panicplatformcontrols::displayedSaturationForDrive (value);

    // Whole numbers are written as integers: the stream's default format would switch to
    // exponents for large ones.
    const bool whole = std::abs (value - std::round (value)) < zeroSnap && std::abs (value) < 1.0e15;
    juce::String text = whole ? juce::String (static_cast<juce::int64> (std::llround (value))) : fixed (value, 1);

    if ((dial == tilt || dial == output) && text.getDoubleValue() > 0.0)
        text = "+" + text;
    return text.replace ("-", minusSign());
}

juce::String driveText (double driveDb)
{
    return juce::String (panicplatformcontrols::displayedSaturationForDrive (driveDb), 1);
}

double driveFromText (const juce::String& text)
{
    return panicplatformcontrols::driveForDisplayedSaturation (text.getDoubleValue());
}
} // namespace korvanereadouts
