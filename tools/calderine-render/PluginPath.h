#pragma once

#include "tools/calderine-render/OwnedDescriptor.h"

#include <juce_core/juce_core.h>

#include <string>

namespace calderinerender
{
// `path` made absolute as the system's bytes: the working directory as it is, never converted
// as text, then "/" and `path` (which is returned as it is when it starts at the root).
std::string absolutePath (const std::string& path);

// The plug-in bundle that --plugin names, as the framework can load it. The framework takes
// bundle paths as text only; a bundle whose name is UTF-8 in a folder whose path is not (a
// folder named "take\x80two", say) is reached through that folder held open, as
// /proc/self/fd/<n>/<name>.
struct PluginPath
{
    juce::File bundle;   // what the framework is given
    juce::String shown;  // the full path, each byte that is not UTF-8 as \xNN
    OwnedDescriptor heldFolder;

    // `message` with the path the framework was given replaced by the one shown.
    juce::String showing (const juce::String& message) const;
};

// Fails with one line when the bundle's own name is not UTF-8 (the full path shown), or when a
// folder that must be held open cannot be.
PluginPath resolvePluginPath (const std::string& given);
} // namespace calderinerender
