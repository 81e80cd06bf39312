#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace testsupport
{
// Points $HOME and $XDG_CONFIG_HOME at fresh folders inside a new temporary folder for as
// long as it lives, so that nothing a test does reaches the real home or preferences; the
// previous values (or their absence) come back and the folder is deleted on destruction.
class TemporaryConfigFolder
{
public:
    TemporaryConfigFolder();
    ~TemporaryConfigFolder();

    TemporaryConfigFolder (const TemporaryConfigFolder&) = delete;
    TemporaryConfigFolder& operator= (const TemporaryConfigFolder&) = delete;

    juce::File root() const { return rootFolder; }
    juce::File home() const { return rootFolder.getChildFile ("home"); }
    juce::File configHome() const { return rootFolder.getChildFile ("config"); }

    // Where the plug-in keeps its preferences under this configuration folder.
    juce::File preferencesFile() const { return configHome().getChildFile ("Tarnwick/Calderine.settings"); }

private:
    struct Saved
    {
        bool wasSet = false;
        std::string value; // as the environment held it: bytes, not necessarily UTF-8
    };

    static Saved save (const char* name);
    static void restore (const char* name, const Saved& saved);

    juce::File rootFolder;
    Saved savedHome, savedConfigHome;
};
} // namespace testsupport
