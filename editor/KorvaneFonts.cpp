#include "editor/KorvaneFonts.h"

#include <array>
#include <utility>

namespace korvanefonts
{
namespace
{
// Free families drawn to the same advance widths and line metrics as a commercial family, so
// that texts laid out for the original keep their length and wrapping.
struct MetricStandIn
{
    const char* family;
    std::array<const char*, 2> standIns;
};

const std::array<MetricStandIn, 3> metricStandIns { {
    { "Arial", { "Liberation Sans", "Arimo" } },
    { "Arial Narrow", { "Liberation Sans Narrow", nullptr } },
    { "Georgia", { "Gelasio", nullptr } },
} };

// The installed spelling of `name`, or an empty string when it is not installed.
juce::String installedSpelling (const juce::StringArray& installed, const juce::String& name)
{
    // Case is ignored, and the installed spelling is returned so that the font is asked for by its
    // exact name; the first match wins.
    for (const auto& family : installed)
        if (family.equalsIgnoreCase (name))
            return family;
    return {};
}

juce::String installedDefaultFamily (const juce::String& placeholder)
{
    // An empty or missing typeface name leaves the placeholder itself as the family.
    if (auto typeface = juce::Font::getDefaultTypefaceForFont (juce::Font (placeholder, 12.0f, juce::Font::plain)))
        if (typeface->getName().isNotEmpty())
            return typeface->getName();
    return placeholder;
}

juce::StringArray installedFamilies()
{
    return juce::Font::findAllTypefaceNames();
}

juce::Font makeFont (const juce::String& family, float height, bool bold)
{
    return juce::Font (family, height, bold ? juce::Font::bold : juce::Font::plain);
}
} // namespace

juce::String chooseFamily (const juce::StringArray& preferred,
                           const juce::StringArray& installed,
                           const juce::String& fallback)
{
    for (const auto& wanted : preferred)
    {
        if (auto found = installedSpelling (installed, wanted); found.isNotEmpty())
            return found;

        for (const auto& entry : metricStandIns)
            if (wanted.equalsIgnoreCase (entry.family))
                for (const char* standIn : entry.standIns)
                    if (standIn != nullptr)
                        if (auto found = installedSpelling (installed, standIn); found.isNotEmpty())
                            return found;
    }

    if (auto found = installedSpelling (installed, fallback); found.isNotEmpty())
        return found;
    return fallback;
}

juce::String defaultSansSerifFamily()
{
    return installedDefaultFamily (juce::Font::getDefaultSansSerifFontName());
}

juce::String defaultSerifFamily()
{
    return installedDefaultFamily (juce::Font::getDefaultSerifFontName());
}

const juce::String& liveFamily()
{
    // Fonts installed after the first call are not seen.
    static const juce::String family = chooseFamily ({ "DIN Condensed", "Arial Narrow", "Helvetica Neue", "Arial" },
                                                     installedFamilies(),
                                                     defaultSansSerifFamily());
    return family;
}

const juce::String& printedFamily()
{
    static const juce::String family = chooseFamily ({ "Superclarendon", "SuperClarendon", "Rockwell", "Georgia" },
                                                     installedFamilies(),
                                                     defaultSerifFamily());
    return family;
}

const juce::String& detailsFamily()
{
    static const juce::String family = chooseFamily ({ "Helvetica Neue" }, installedFamilies(), defaultSansSerifFamily());
    return family;
}

const juce::String& funReadoutFamily()
{
    static const juce::String family = chooseFamily ({ "Arial" }, installedFamilies(), defaultSansSerifFamily());
    return family;
}

juce::Font liveFont (float height, bool)
{
    // The condensed readout face has no bold cut in the design; every caller asks for plain.
    return makeFont (liveFamily(), height, false);
}

juce::Font printedFont (float height, bool bold)
{
    return makeFont (printedFamily(), height, bold);
}

juce::Font detailsFont (float height, bool bold)
{
    return makeFont (detailsFamily(), height, bold);
}

juce::Font funReadoutFont (float height)
{
    // Fun readouts are always bold.
    return makeFont (funReadoutFamily(), height, true);
}
} // namespace korvanefonts
