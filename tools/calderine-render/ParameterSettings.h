#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <optional>
#include <vector>

namespace calderinerender
{
// A parameter option as typed: --drive, --tilt, --mix and --output take a number in their own
// units (dB, dB per octave, percent, dB), --bypass on or off, --quality great or good.
struct Setting
{
    juce::String id;
    juce::String typed;
    std::optional<double> number; // for the numeric options, read strictly
};

bool isParameterOption (const juce::String& id);

// Checks the value as the option is read, before anything else happens; fails on a value
// that is not a number (or not one of the option's words).
Setting readSetting (const juce::String& id, const juce::String& typed);

// Sets the plug-in's parameters. A number outside its parameter's range is replaced by the
// nearest value in range, and a note saying so goes to `notes`. Returns the value used for
// each numeric option set, in its own units.
std::map<juce::String, double> applySettings (juce::AudioPluginInstance& plugin, const std::vector<Setting>& settings,
                                              std::ostream& notes);

// The report's parameter table: a heading, then one line per parameter with its name, its
// value as the host shows it and, for the numeric options, the option with the value used in
// its own units.
juce::String describeParameters (juce::AudioPluginInstance& plugin, const std::map<juce::String, double>& used);
} // namespace calderinerender
