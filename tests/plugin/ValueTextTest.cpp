// The parameters' texts both ways, checked on the processor's own parameters and again on the
// parameters a host sees through the loaded bundle, from one table.

#include "plugin/KorvaneProcessor.h"
#include "plugin/PanicPlatformControls.h"
#include "tests/plugin/CalderineHost.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// A row used in one direction only; id finds the processor's parameter, hostName the one the host
// exposes.
struct TextCase
{
    const char* id;
    const char* hostName;
    float value; // in the parameter's own units
    const char* text;
};

// Value to text.
const TextCase valueToText[] {
    { "drive", "Saturation", -7.2f, "2.0" },   { "drive", "Saturation", -12.0f, "0.0" },
    { "drive", "Saturation", 0.0f, "5.0" },    { "drive", "Saturation", 20.0f, "10.0" },
    { "drive", "Saturation", 4.0f, "6.0" },    { "drive", "Saturation", 10.0f, "7.5" },
    { "tilt", "Tilt", 0.0f, "0.00" },          { "tilt", "Tilt", -4.5f, "-4.50" },
    { "tilt", "Tilt", 1.234f, "1.23" },        { "tilt", "Tilt", 4.5f, "4.50" },
    { "mix", "Mix", 100.0f, "100.0" },         { "mix", "Mix", 37.5f, "37.5" },
    { "output", "Output", 0.0f, "0.0" },       { "output", "Output", -12.0f, "-12.0" },
    { "output", "Output", 12.0f, "12.0" },     { "output", "Output", -96.0f, "-96.0" },
    { "bypass", "Bypass", 0.0f, "Off" },       { "bypass", "Bypass", 1.0f, "On" },
    { "quality", "Anti-Aliasing Quality", 0.0f, "Great (recommended)" },
    { "quality", "Anti-Aliasing Quality", 1.0f, "Good (lower CPU)" },
};

// Text to value: the drive is typed on its 0 to 10 display scale.
const TextCase textToValue[] {
    { "drive", "Saturation", 10.0f, "7.5" },   { "drive", "Saturation", 20.0f, "12" },
    { "drive", "Saturation", -12.0f, "-3" },   { "drive", "Saturation", -12.0f, "loud" },
    { "drive", "Saturation", -7.2f, "2" },     { "drive", "Saturation", 0.0f, "5.0" },
    { "tilt", "Tilt", -4.5f, "-4.5" },         { "tilt", "Tilt", 1.23f, "1.234" },
    { "tilt", "Tilt", 4.5f, "9" },             { "mix", "Mix", 50.0f, "50" },
    { "output", "Output", -12.0f, "-12" },     { "output", "Output", 6.5f, "6.5 dB" },
    { "bypass", "Bypass", 1.0f, "On" },        { "bypass", "Bypass", 0.0f, "off" },
    { "quality", "Anti-Aliasing Quality", 1.0f, "Good (lower CPU)" },
    { "quality", "Anti-Aliasing Quality", 0.0f, "Great (recommended)" },
};
} // namespace

// The pairs fit two straight pieces: -12 to 0 dB over display 0 to 5 at 2.4 dB a step, and 0 to 20
// dB over 5 to 10 at 4 dB a step. For example 10 dB gives 5 + 10 / 4 = 7.5, and -7.2 dB gives 5 -
// 7.2 / 2.4 = 2.
TEST (ValueTexts, DisplayedSaturationMapsBothWays)
{
    using namespace panicplatformcontrols;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    // drive dB <-> display
    const std::pair<double, double> pairs[] { { -12.0, 0.0 }, { -7.2, 2.0 }, { 0.0, 5.0 }, { 10.0, 7.5 }, { 20.0, 10.0 } };

    for (const auto& [drive, displayed] : pairs)
    {
        EXPECT_NEAR (displayedSaturationForDrive (drive), displayed, 1e-12) << drive;
        EXPECT_NEAR (driveForDisplayedSaturation (displayed), drive, 1e-12) << displayed;
    }

    // Finite values outside the range clamp to its ends.
    EXPECT_EQ (displayedSaturationForDrive (-13.0), 0.0);
    EXPECT_EQ (displayedSaturationForDrive (25.0), 10.0);
    // NaN and infinity both give 2, the display of the default drive -7.2, and NaN on the way back
    // gives -7.2.
    EXPECT_NEAR (displayedSaturationForDrive (nan), 2.0, 1e-12);
    EXPECT_NEAR (displayedSaturationForDrive (inf), 2.0, 1e-12);
    EXPECT_NEAR (driveForDisplayedSaturation (nan), -7.2, 1e-12);
    EXPECT_EQ (driveForDisplayedSaturation (-1.0), -12.0);
    EXPECT_EQ (driveForDisplayedSaturation (11.0), 20.0);

    // Indexes 0 and 1 match the quality values 0 and 1 in the tables above.
    EXPECT_EQ (qualityNames()[0], "Great (recommended)");
    EXPECT_EQ (qualityNames()[1], "Good (lower CPU)");
}

TEST (ValueTexts, LayoutOrderRangesAndDefaults)
{
    KorvaneProcessor processor;
    const auto& parameters = processor.getParameters();
    const char* const names[] { "Saturation", "Tilt", "Mix", "Output", "Bypass", "Anti-Aliasing Quality" };
    const char* const labels[] { "", "dB/oct", "%", "dB", "", "" };
    const float defaults[] { -7.2f, 0.0f, 100.0f, 0.0f, 0.0f, 0.0f };

    ASSERT_EQ (parameters.size(), 6);

    for (int i = 0; i < 6; ++i)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), KorvaneProcessor::parameterIds()[(size_t) i]);
        // getName (100) allows 100 characters, so none of these names is shortened.
        EXPECT_EQ (p->getName (100), names[i]);
        EXPECT_EQ (p->getLabel(), labels[i]);
        EXPECT_NEAR (p->convertFrom0to1 (p->getDefaultValue()), defaults[i], 1e-5) << names[i];
        EXPECT_NEAR (processor.rawParameterValues[(size_t) i]->load(), defaults[i], 1e-5) << names[i];
    }

    // The drive's own curve and the output's skew.
    auto* drive = processor.valueTreeState.getParameter ("drive");
    // The drive is not linear in its normalised value: a straight map of -12 to 20 dB would give
    // -4 at 0.25, the curve gives -8, and the default -7.2 sits at about 0.2823.
    EXPECT_NEAR (drive->convertFrom0to1 (0.25f), -8.0f, 1e-5);
    EXPECT_NEAR (drive->convertFrom0to1 (0.5f), -0.686f, 1e-3);
    EXPECT_NEAR (drive->getDefaultValue(), 0.2823f, 1e-4);
    auto* output = processor.valueTreeState.getParameter ("output");
    // The skew puts -12 dB at the middle, where a straight map of -96 to 12 dB, the ends the text
    // table shows, would give -42.
    EXPECT_NEAR (output->getNormalisableRange().convertFrom0to1 (0.5f), -12.0f, 3e-6);
}

TEST (ValueTexts, ProcessorTable)
{
    KorvaneProcessor processor;

    for (const auto& c : valueToText)
    {
        auto* p = processor.valueTreeState.getParameter (c.id);
        // The expected texts are longer than the limit of 2 passed here, so these parameters'
        // getText must not shorten to it.
        EXPECT_EQ (p->getText (p->convertTo0to1 (c.value), 2), c.text) << c.id << " " << c.value;
    }

    for (const auto& c : textToValue)
    {
        auto* p = processor.valueTreeState.getParameter (c.id);
        // The rows cover clamping ("-3" gives -12, "9" gives 4.5), unreadable text ("loud" gives
        // the bottom of the drive), a unit suffix ("6.5 dB") and lower-case "off"; the drive is
        // typed on its display scale, so "7.5" means 10 dB.
        EXPECT_NEAR (p->convertFrom0to1 (p->getValueForText (c.text)), c.value, 2e-4) << c.id << " \"" << c.text << "\"";
    }
}

TEST (ValueTexts, HostTable)
{
    // Normalised values come from the processor's own ranges; the texts from the host.
    KorvaneProcessor reference;
    auto instance = hosttest::load();
    ASSERT_NE (instance, nullptr);

    for (const auto& c : valueToText)
    {
        auto* ranged = reference.valueTreeState.getParameter (c.id);
        auto* hosted = hosttest::parameter (*instance, c.hostName);
        ASSERT_NE (hosted, nullptr);
        // The host's getText gets a limit of 128 characters.
        EXPECT_EQ (hosted->getText (ranged->convertTo0to1 (c.value), 128), c.text) << c.id << " " << c.value;
    }

    for (const auto& c : textToValue)
    {
        auto* ranged = reference.valueTreeState.getParameter (c.id);
        auto* hosted = hosttest::parameter (*instance, c.hostName);
        ASSERT_NE (hosted, nullptr);
        EXPECT_NEAR (ranged->convertFrom0to1 (hosted->getValueForText (c.text)), c.value, 2e-4)
            << c.id << " \"" << c.text << "\"";
    }
}
