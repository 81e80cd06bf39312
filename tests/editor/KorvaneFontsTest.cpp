/*
 * Tests the korvanefonts helpers in three ways. It checks how chooseFamily picks a family name
 * from a preference list, a list of installed names and a fallback. It checks that the families
 * chosen on this machine are installed under exactly that spelling. It then draws or outlines text
 * with each of the three font functions, to confirm that the real typeface, height, bold face and
 * centring come through. It also confirms that the non-ASCII characters get real glyphs of the
 * right shape.
 */
#include "editor/KorvaneFonts.h"
#include "tests/editor/PixelProbe.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

using namespace korvanefonts;

namespace
{
// Preference orders fed to chooseFamily, earliest first; the cases below reuse them so that order
// decides ties.
const juce::StringArray live { "DIN Condensed", "Arial Narrow", "Helvetica Neue", "Arial" };
const juce::StringArray printed { "Superclarendon", "SuperClarendon", "Rockwell", "Georgia" };

// One row of the family-choice table: a label for failure messages, the preference order, what the
// machine claims to have installed, the fallback, and the exact string expected back.
struct FamilyCase
{
    const char* what;
    juce::StringArray preferred;
    juce::StringArray installed;
    juce::String fallback;
    juce::String expected;
};
} // namespace

TEST (FontFamilyChoice, FollowsPreferenceOrderStandInsAndInstalledSpelling)
{
    const FamilyCase cases[] = {
        { "nothing installed", live, {}, "Sans", "Sans" },
        { "only the fallback installed", live, { "DejaVu Sans", "Liberation Sans" }, "Liberation Sans", "Liberation Sans" },
        { "fallback installed in another case", printed, { "liberation serif" }, "Liberation Serif", "liberation serif" },
        { "preferred family in lower case", live, { "helvetica neue", "DejaVu Sans" }, "DejaVu Sans", "helvetica neue" },
        { "printed family in lower case", printed, { "georgia", "superclarendon" }, "Serif", "superclarendon" },
        { "Arial Narrow before Arial", live, { "Arial", "Arial Narrow" }, "Sans", "Arial Narrow" },
        { "metric stand-in for Arial Narrow", live, { "Liberation Sans", "Liberation Sans Narrow" }, "Liberation Sans", "Liberation Sans Narrow" },
        { "metric stand-in for Arial", { "Helvetica Neue", "Arial" }, { "DejaVu Sans", "Liberation Sans" }, "DejaVu Sans", "Liberation Sans" },
        { "stand-in in another case", { "Arial" }, { "LIBERATION SANS" }, "Sans", "LIBERATION SANS" },
        { "an earlier real family beats a later stand-in", live, { "Liberation Sans Narrow", "DIN Condensed" }, "Sans", "DIN Condensed" },
        { "a longer name is not the family", { "Arial" }, { "Arial Black", "Arial Rounded" }, "Sans", "Sans" },
        { "no stand-in for the slab serifs", printed, { "Liberation Sans", "Liberation Serif" }, "Liberation Serif", "Liberation Serif" },
    };

    // Each failure is tagged with its row's label, so one bad row does not hide the others.
    for (const auto& c : cases)
        EXPECT_EQ (chooseFamily (c.preferred, c.installed, c.fallback), c.expected) << c.what;
}

// Runs against the fonts really present, so the outcome depends on the machine; passing false
// makes contains compare case-sensitively, which demands the exact installed spelling.
TEST (FontFamilyChoice, ChosenFamiliesAreInstalledUnderTheirExactSpelling)
{
    const auto installed = juce::Font::findAllTypefaceNames();
    for (const auto* family : { &liveFamily(), &printedFamily(), &detailsFamily() })
        EXPECT_TRUE (installed.contains (*family, false)) << *family;
    EXPECT_TRUE (installed.contains (defaultSansSerifFamily(), false)) << defaultSansSerifFamily();
    EXPECT_TRUE (installed.contains (defaultSerifFamily(), false)) << defaultSerifFamily();

    // Prints the chosen families so a test log shows what this machine resolved to.
    std::cout << "live: " << liveFamily() << ", printed: " << printedFamily() << ", details: " << detailsFamily() << std::endl;
}

namespace
{
using FontFunction = juce::Font (*) (float, bool);

// Ties each font function to its family accessor and records whether a bold request really yields
// a bold face.
struct NamedFont
{
    const char* name;
    FontFunction make;
    const juce::String& (*family)();
    bool drawsBold; // the live face stays plain even when asked for bold
};

const NamedFont fontFunctions[] = {
    { "live", &liveFont, &liveFamily, false },
    { "printed", &printedFont, &printedFamily, true },
    { "details", &detailsFont, &detailsFamily, true },
};

// The image extends 4 pixels past the box's right and bottom edges, so the box and a small margin
// fit. White ground and black ink let inkBounds and inkAmount find the text by its difference from
// white; the false argument turns off ellipsis shortening.
juce::Image renderText (const juce::Font& font, const juce::String& text, juce::Rectangle<int> box)
{
    juce::Image image (juce::Image::ARGB, box.getRight() + 4, box.getBottom() + 4, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::white);
    g.setColour (juce::Colours::black);
    g.setFont (font);
    g.drawText (text, box, juce::Justification::centred, false);
    return image;
}

// Lays out one character at the origin and returns its outline; only the outline's bounds are
// used, to measure the glyph without rasterising it.
juce::Path glyphOutline (const juce::Font& font, juce::juce_wchar character)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, juce::String::charToString (character), 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);
    return path;
}
} // namespace

// A family that the font back end does not really have is drawn with a substitute's outlines
// but without its bold face and with the text placed too low; these checks see both.
TEST (EditorFonts, DrawTheirFamilyCentredAndBoldWhereAsked)
{
    // The box's vertical centre is 10 + 80 / 2 = 50, which the ink's centre is compared against.
    const juce::Rectangle<int> box (10, 10, 300, 80);

    for (const auto& f : fontFunctions)
    {
        SCOPED_TRACE (f.name);
        const auto plain = f.make (32.0f, false);
        const auto bold = f.make (32.0f, true);

        // A typeface name that differs from the family means the back end substituted another
        // face.
        EXPECT_EQ (plain.getTypefacePtr()->getName(), f.family());
        EXPECT_FLOAT_EQ (plain.getHeight(), 32.0f);
        EXPECT_FALSE (plain.isBold());
        EXPECT_EQ (bold.isBold(), f.drawsBold);
        EXPECT_EQ (bold.getTypefacePtr()->getStyle().containsIgnoreCase ("Bold"), f.drawsBold) << bold.getTypefacePtr()->getStyle();

        const auto plainImage = renderText (plain, "DETAILS", box);
        const auto boldImage = renderText (bold, "DETAILS", box);
        const auto ink = pixelprobe::inkBounds (plainImage, juce::Colours::white);

        ASSERT_FALSE (ink.isEmpty());
        // Capitals stand about 0.7 of the font height; centred text has its capitals centred.
        EXPECT_GT (ink.getHeight(), 0.5 * 32.0);
        EXPECT_LT (ink.getHeight(), 0.95 * 32.0);
        EXPECT_NEAR (ink.getCentreY(), box.getCentreY(), 0.12 * 32.0);
        // A real bold face must add more than 15% ink. The live face, which stays plain, must draw
        // exactly as much ink as when plain.
        if (f.drawsBold)
            EXPECT_GT (pixelprobe::inkAmount (boldImage), 1.15 * pixelprobe::inkAmount (plainImage));
        else
            EXPECT_EQ (pixelprobe::inkAmount (boldImage), pixelprobe::inkAmount (plainImage));
    }
}

TEST (EditorFonts, DrawTheNonAsciiCharactersOfTheEditorsTexts)
{
    struct Character
    {
        juce::juce_wchar code;
        bool flat; // a dash or minus: much wider than high
    };
    // The code points are taken as given; flat marks the dashes and the minus, and the one
    // remaining character is expected to be about as tall as wide.
    const Character characters[] = { { 0x2212, true }, { 0x2013, true }, { 0x2014, true }, { 0x00d7, false } };

    for (const auto& f : fontFunctions)
        for (const bool bold : { false, true })
        {
            const auto font = f.make (40.0f, bold);
            // What the font draws for a character it lacks: its empty-box glyph.
            const auto missing = glyphOutline (font, 0xe0a7).getBounds();

            for (const auto& c : characters)
            {
                SCOPED_TRACE (juce::String (f.name) + (bold ? " bold U+" : " U+") + juce::String::toHexString ((int) c.code));
                const auto bounds = glyphOutline (font, c.code).getBounds();
                ASSERT_FALSE (bounds.isEmpty());
                // Matching the empty-box glyph's bounds would mean the font drew a placeholder
                // instead of the character.
                EXPECT_NE (bounds, missing);
                // Flat glyphs must be less than 0.35 times as tall as wide; the other must keep a
                // height-to-width ratio between 0.7 and 1.3.
                if (c.flat)
                    EXPECT_LT (bounds.getHeight(), 0.35f * bounds.getWidth());
                else
                    EXPECT_NEAR (bounds.getHeight() / bounds.getWidth(), 1.0f, 0.3f);
            }
        }
}
