#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's three typefaces. The preferred families are those the artwork was designed
// around; where a machine lacks them the nearest installed family is used, always requested by
// its installed spelling, because JUCE's FreeType back end matches family names exactly and
// draws a missing family with the wrong height and without its bold face.
namespace korvanefonts
{
// Picks a family from `installed` for the preference list `preferred`: the first preferred
// family that is installed (compared without regard to letter case), or failing that a
// metric-compatible stand-in for it (Liberation Sans for Arial, Liberation Sans Narrow for
// Arial Narrow, ...), tried in the order of `preferred`. When none is found, `fallback`. The
// result is always spelled as in `installed` when it is installed at all.
juce::String chooseFamily (const juce::StringArray& preferred,
                           const juce::StringArray& installed,
                           const juce::String& fallback);

// The installed family the framework draws for its default sans-serif or serif placeholder
// name; the placeholder itself when the framework cannot name one.
juce::String defaultSansSerifFamily();
juce::String defaultSerifFamily();

// The families chosen once per process (the installed fonts are read on first use only).
const juce::String& liveFamily();
const juce::String& printedFamily();
const juce::String& detailsFamily();
const juce::String& funReadoutFamily();

// Condensed face of the Serious readouts and range labels; always plain, whatever `bold` says.
juce::Font liveFont (float height, bool bold);
// Slab-serif face of the Fun texts.
juce::Font printedFont (float height, bool bold);
// Neutral sans-serif face of the Serious details texts.
juce::Font detailsFont (float height, bool bold);
// Bold sans-serif face of the Fun readouts (Arial, or its metric stand-in).
juce::Font funReadoutFont (float height);
} // namespace korvanefonts
