/*
 * Checks the texts shown in and around the four dials and how typed entries are read. readoutText
 * formats a value for a dial index, and rangeLabelText formats the labels at the ends of a dial's
 * range. typedNumber takes a number from the start of typed text. driveText and driveFromText
 * convert the drive dial between decibels and its printed 0 to 10 scale. The tables fix the
 * rounding, sign and unit rules, so any change of format shows up here.
 */
#include "editor/DialReadouts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

using namespace korvanereadouts;

namespace
{
// Put in place of each hyphen in the expected range labels, and in front of some typed entries, so
// the labels and the parser are checked against this character rather than the ASCII hyphen.
const juce::String minus = juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"));

struct TextCase
{
    size_t dial;
    double value;
    const char* expected;
};

TEST (DialReadouts, ReadoutTextPerDial)
{
    const std::vector<TextCase> cases {
        { drive, -7.2, "2.0" },
        { drive, 20.0, "10.0" },
        { drive, -12.0, "0.0" },
        { drive, 10.0, "7.5" },
        { drive, std::numeric_limits<double>::quiet_NaN(), "2.0" },
        { tilt, 0.0, "0.0" },
        { tilt, 1.25, "+1.25" },
        { tilt, 1.2, "+1.2" },
        { tilt, -4.5, "-4.5" },
        { tilt, 0.00004, "0.0" },
        { tilt, -0.00004, "0.0" },
        { tilt, 1.2300000190734863, "+1.23" }, // the float parameter's 1.23
        { tilt, -0.004, "0.0" },               // would print "-0.00"
        { output, -96.0, "-96.0" },
        { output, 12.0, "12.0" },
        { output, -0.00005, "0.0" },
        { output, -0.04, "0.0" }, // would print "-0.0"
        { mix, 100.0, "100.0%" },
        { mix, 0.0, "0.0%" },
        { mix, 50.0, "50.0%" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (readoutText (c.dial, c.value), juce::String (c.expected)) << "dial " << c.dial << " value " << c.value;
}

// A number is found only when the text, after leading spaces, starts with an optional sign and
// then digits or a point. Trailing units are ignored, a sign or a point alone gives nothing, and
// an overflowing 1e999 is refused.
TEST (DialReadouts, TypedNumberOnlyFromALeadingNumber)
{
    struct Case
    {
        juce::String text;
        std::optional<double> expected;
    };
    const std::vector<Case> cases {
        { " 7.5 ", 7.5 },
        { "12", 12.0 },
        { "-3", -3.0 },
        { "+2", 2.0 },
        { "50 %", 50.0 },
        { "50%", 50.0 },
        { "-6 dB", -6.0 },
        { ".5", 0.5 },
        { minus + "4.5", -4.5 },
        { "  " + minus + "1.25 dB/oct", -1.25 },
        { "abc", std::nullopt },
        { "", std::nullopt },
        { "   ", std::nullopt },
        { "x5", std::nullopt }, // holds a digit, but does not start with a number
        { "dB 5", std::nullopt },
        { "-", std::nullopt },
        { "- 5", std::nullopt },
        { ".", std::nullopt },
        { "1e999", std::nullopt }, // not finite
    };
    for (const auto& c : cases)
    {
        const auto number = typedNumber (c.text);
        ASSERT_EQ (number.has_value(), c.expected.has_value()) << c.text;
        if (number.has_value())
        {
            EXPECT_DOUBLE_EQ (*number, *c.expected) << c.text;
        }
    }
}

// Range labels drop a zero fraction (-12 dB drive prints 0, while -6 dB prints 2.5) and put a plus
// on positive tilt and output ends. Tiny values become a bare 0, and 2.99996 rounds up to +3.
TEST (DialReadouts, RangeLabels)
{
    const std::vector<TextCase> cases {
        { drive, -12.0, "0" },
        { drive, 20.0, "10" },
        { drive, 0.0, "5" },
        { drive, -7.2, "2" },
        { drive, -6.0, "2.5" },
        { tilt, -4.5, "-4.5" },
        { tilt, 4.5, "+4.5" },
        { tilt, 0.0, "0" },
        { output, -96.0, "-96" },
        { output, 12.0, "+12" },
        { output, 0.0, "0" },
        { output, -0.00001, "0" },
        { output, 2.99996, "+3" },
        { mix, 0.0, "0" },
        { mix, 100.0, "100" },
        { mix, 1.0e16, "10000000000000000.0" }, // never in exponent form
    };
    for (const auto& c : cases)
    {
        const auto expected = juce::String (c.expected).replace ("-", minus);
        EXPECT_EQ (rangeLabelText (c.dial, c.value), expected) << "dial " << c.dial << " value " << c.value;
    }
}

TEST (DialReadouts, RangeLabelsWriteTheMinusSignNotAHyphen)
{
    for (const auto& [dial, value] : { std::pair<size_t, double> { tilt, -4.5 }, { output, -96.0 } })
    {
        const auto text = rangeLabelText (dial, value);
        EXPECT_EQ (text[0], (juce::juce_wchar) 0x2212) << text;
        EXPECT_FALSE (text.containsChar ('-')) << text;
    }
    EXPECT_EQ (minusSign().length(), 1);
    EXPECT_EQ (minusSign()[0], (juce::juce_wchar) 0x2212);
}

TEST (DialReadouts, DriveTextConversions)
{
    EXPECT_EQ (driveText (-7.2), "2.0");
    EXPECT_EQ (driveText (20.0), "10.0");
    // A non-finite drive reads like NaN in the readout: the default's 2.0.
    EXPECT_EQ (driveText (std::numeric_limits<double>::infinity()), "2.0");

    EXPECT_DOUBLE_EQ (driveFromText ("5"), 0.0);
    EXPECT_DOUBLE_EQ (driveFromText ("7.5"), 10.0);
    // A typed 12 lies past the printed top of 10 and still gives the top of the range, 20 dB.
    EXPECT_DOUBLE_EQ (driveFromText ("12"), 20.0);
    // The dial's own conversion has no number test: a text without a leading number is 0.
    EXPECT_DOUBLE_EQ (driveFromText ("abc"), -12.0);
}
} // namespace
