#include "plugin/PreferencesFile.h"
#include "plugin/XmlDepth.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cmath>

namespace preferences
{
#if ! (JUCE_LINUX || JUCE_BSD)
namespace
{
juce::PropertiesFile::Options fileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Calderine";
    options.filenameSuffix = "settings";
    options.folderName = "Tarnwick";
    options.osxLibrarySubFolder = "Application Support";
    return options;
}
} // namespace
#endif

juce::File folder()
{
   #if JUCE_LINUX || JUCE_BSD
    // Only a path from the root counts: the framework would take "~/x" as absolute too, but the
    // convention treats anything not starting with "/" as relative and so invalid.
    const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const auto base = configHome.startsWithChar ('/')
                          ? juce::File (configHome)
                          : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
    return base.getChildFile ("Tarnwick");
   #else
    return fileOptions().getDefaultFile().getParentDirectory();
   #endif
}

juce::File file()
{
    return folder().getChildFile ("Calderine.settings");
}

int validatedAppearance (const juce::var& value)
{
    if (value.isInt() || value.isInt64() || value.isDouble())
    {
        const auto number = static_cast<double> (value);
        return std::isfinite (number) && number == 1.0 ? 1 : 0;
    }

    if (value.isString())
        return value.toString().trim() == "1" ? 1 : 0;

    return 0;
}

int readDefaultAppearance (const juce::File& preferencesFile)
{
    if (! preferencesFile.existsAsFile())
        return 0;

    const auto text = preferencesFile.loadFileAsString();

    if (isXmlNestedDeeperThan (text, 16))
        return 0;

    const auto document = juce::parseXML (text);

    if (document == nullptr || ! document->getTagName().equalsIgnoreCase ("CalderinePreferences"))
        return 0;

    return validatedAppearance (juce::var (document->getStringAttribute ("defaultAppearance")));
}

bool writeDefaultAppearance (const juce::File& preferencesFile, int appearance)
{
    if (appearance != 0 && appearance != 1)
        return false;

    if (! preferencesFile.getParentDirectory().createDirectory())
        return false;

    juce::XmlElement root ("CalderinePreferences");
    root.setAttribute ("defaultAppearance", appearance);
    return preferencesFile.replaceWithText (root.toString(), false, false, "\r\n");
}
} // namespace preferences
