#pragma once

#include <juce_core/juce_core.h>

// The per-user preferences file that holds the default appearance of new instances: an XML
// document <CalderinePreferences defaultAppearance="0|1"/> named "Calderine.settings" in the
// folder "Tarnwick" of the user's configuration folder.
namespace preferences
{
// The folder that holds the file. On Linux it follows the XDG base-directory convention:
// $XDG_CONFIG_HOME/Tarnwick, with ~/.config standing in for the variable when it is unset,
// empty, not an absolute path or not UTF-8 (JUCE's own Linux default would put it in ~/Tarnwick);
// none (juce::File(), which is never read or written) when HOME is set but not UTF-8. On
// other systems it is the folder of juce::PropertiesFile's default file for our options
// (~/Library/Application Support/Tarnwick on macOS). Read from the environment at each call.
juce::File folder();

// folder()/Calderine.settings
juce::File file();

// 0 (Fun) or 1 (Serious) from any stored value: only a number equal to 1, or the text "1"
// with surrounding white space ignored, is Serious; everything else, true included, is Fun.
int validatedAppearance (const juce::var& value);

// The default appearance stored in the file; 0 when the file is missing, is not a regular file
// (or a link to one) of at most 64 KiB, holds text that is not UTF-8 or that the XML guard
// refuses (GuardedXml.h), has another root element or holds no valid attribute. Never blocks:
// a FIFO or a device in its place reads as 0 at once.
int readDefaultAppearance (const juce::File& file);

// Stores the appearance (0 or 1, anything else is refused) by replacing the whole file
// through a temporary file, creating its folder when needed. True on success.
bool writeDefaultAppearance (const juce::File& file, int appearance);
} // namespace preferences
