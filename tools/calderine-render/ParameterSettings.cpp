#include "tools/calderine-render/ParameterSettings.h"

#include "plugin/PanicPlatformControls.h"
#include "tools/calderine-render/Failure.h"

#include <cmath>
#include <cstdlib>
#include <ostream>

namespace calderinerender
{
namespace
{
struct ParameterOption
{
    const char* id;
    const char* name; // as the host lists it
    const char* unit; // empty for the options that take words
};

const ParameterOption parameterOptions[] {
    { "drive", "Saturation", "dB" }, { "tilt", "Tilt", "dB/oct" }, { "mix", "Mix", "%" },
    { "output", "Output", "dB" },    { "bypass", "Bypass", "" },   { "quality", "Anti-Aliasing Quality", "" },
};

const ParameterOption* findOption (const juce::String& id)
{
    for (const auto& option : parameterOptions)
        if (id == option.id)
            return &option;

    return nullptr;
}

bool isDigit (juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}

// An optional sign, digits with an optional decimal part (".5" and "5." count), an optional
// exponent, and nothing else: no spaces, hex, units, "nan" or "inf". A number too large for a
// double is refused; one too small to tell from zero is zero.
std::optional<double> parseStrictNumber (const juce::String& text)
{
    auto p = text.getCharPointer();
    const auto digits = [&p] {
        int n = 0;

        for (; isDigit (*p); ++p)
            ++n;

        return n;
    };

    if (*p == '+' || *p == '-')
        ++p;

    int mantissaDigits = digits();

    if (*p == '.')
    {
        ++p;
        mantissaDigits += digits();
    }

    if (mantissaDigits == 0)
        return std::nullopt;

    if (*p == 'e' || *p == 'E')
    {
        ++p;

        if (*p == '+' || *p == '-')
            ++p;

        if (digits() == 0)
            return std::nullopt;
    }

    if (! p.isEmpty())
        return std::nullopt;

    // Only ASCII digits, signs, a point and an exponent reach here, which strtod reads the same
    // in every locale the tool runs in (it never changes the C locale).
    const auto value = std::strtod (text.toRawUTF8(), nullptr);

    if (! std::isfinite (value))
        return std::nullopt;

    return value;
}

// The drive's host texts are on the plug-in's 0 to 10 display scale; the others are in their
// own units.
double unitsFromHostText (const juce::String& id, const juce::String& text)
{
    const auto value = text.getDoubleValue();
    return id == "drive" ? panicplatformcontrols::driveForDisplayedSaturation (value) : value;
}

juce::String hostTextFromUnits (const juce::String& id, double value)
{
    return juce::String (id == "drive" ? panicplatformcontrols::displayedSaturationForDrive (value) : value, 6);
}

// A number as a user would type it: at most two decimals, no trailing zeros.
juce::String numberText (double value)
{
    auto text = juce::String (value, 2);

    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

    return text == "-0" ? juce::String ("0") : text;
}

juce::String withUnit (double value, const ParameterOption& option)
{
    return numberText (value) + " " + option.unit;
}

juce::AudioProcessorParameter& findParameter (juce::AudioPluginInstance& plugin, const ParameterOption& option)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (1024) == option.name)
            return *p;

    fail ("the plug-in has no parameter \"" + juce::String (option.id) + "\"");
}

float wordValue (juce::AudioProcessorParameter& parameter, const Setting& setting)
{
    const auto word = setting.typed.trim().toLowerCase();

    if (setting.id == "quality")
        return parameter.getValueForText (panicplatformcontrols::qualityNames()[word == "good" || word == "1" ? 1 : 0]);

    return word == "on" || word == "1" || word == "true" ? 1.0f : 0.0f;
}
} // namespace

bool isParameterOption (const juce::String& id)
{
    return findOption (id) != nullptr;
}

Setting readSetting (const juce::String& id, const juce::String& typed)
{
    Setting setting { id, typed, std::nullopt };
    const auto word = typed.trim().toLowerCase();

    if (id == "quality")
    {
        if (! juce::StringArray { "great", "good", "0", "1" }.contains (word))
            fail ("quality must be great or good, not \"" + typed + "\"");
    }
    else if (id == "bypass")
    {
        if (! juce::StringArray { "on", "off", "1", "0", "true", "false" }.contains (word))
            fail ("bypass must be on or off, not \"" + typed + "\"");
    }
    else
    {
        setting.number = parseStrictNumber (typed);

        if (! setting.number)
            fail ("the value of --" + id + " is not a number: \"" + typed + "\"");
    }

    return setting;
}

std::map<juce::String, double> applySettings (juce::AudioPluginInstance& plugin, const std::vector<Setting>& settings,
                                              std::ostream& notes)
{
    std::map<juce::String, double> used;

    for (const auto& setting : settings)
    {
        const auto& option = *findOption (setting.id);
        auto& parameter = findParameter (plugin, option);

        if (! setting.number)
        {
            parameter.setValueNotifyingHost (wordValue (parameter, setting));
            continue;
        }

        // The range as the plug-in itself states it: the texts of its two ends.
        const auto lowest = unitsFromHostText (setting.id, parameter.getText (0.0f, 64));
        const auto highest = unitsFromHostText (setting.id, parameter.getText (1.0f, 64));
        const auto value = juce::jlimit (lowest, highest, *setting.number);

        if (value != *setting.number)
            notes << "calderine-render: --" << setting.id << " " << setting.typed << " is outside "
                  << numberText (lowest) << " to " << withUnit (highest, option) << "; using "
                  << withUnit (value, option) << "\n";

        parameter.setValueNotifyingHost (parameter.getValueForText (hostTextFromUnits (setting.id, value)));
        used[setting.id] = value;
    }

    return used;
}

juce::String describeParameters (juce::AudioPluginInstance& plugin, const std::map<juce::String, double>& used)
{
    constexpr int shownColumn = 26, usedColumn = 52;
    auto lines = juce::String ("parameters:").paddedRight (' ', shownColumn)
                 + juce::String ("as the host shows it").paddedRight (' ', usedColumn - shownColumn) + "as used\n";

    for (auto* p : plugin.getParameters())
    {
        const auto shown = (p->getCurrentValueAsText() + " " + p->getLabel()).trimEnd();
        auto line = ("  " + p->getName (64)).paddedRight (' ', shownColumn) + shown;

        for (const auto& option : parameterOptions)
        {
            if (p->getName (1024) != option.name || *option.unit == 0)
                continue;

            // The drive's text rounds to a tenth of its display scale, so the value set is
            // given as set; the others show their value in their units at the parameter's step.
            const auto found = used.find (option.id);
            const auto value = juce::String (option.id) == "drive" && found != used.end()
                                   ? found->second
                                   : unitsFromHostText (option.id, p->getCurrentValueAsText());
            line = line.paddedRight (' ', usedColumn) + "--" + option.id + " " + withUnit (value, option);
        }

        lines << line << "\n";
    }

    return lines;
}
} // namespace calderinerender
