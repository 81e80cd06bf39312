#include "harness/TemporaryConfigFolder.h"

#include <cstdlib>
#include <string>

namespace testsupport
{
namespace
{
// A new folder that no other process can be handed at the same time: CTest runs test cases in
// parallel processes, and a name that is merely free when asked for (then created) was given to
// two of them, so that the first to finish deleted the other's files.
juce::File createUniqueFolder()
{
    auto path = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("calderine-config-XXXXXX")
                    .getFullPathName().toStdString();

    if (::mkdtemp (path.data()) == nullptr)
        return juce::File::getSpecialLocation (juce::File::tempDirectory)
            .getNonexistentChildFile ("calderine-config-" + juce::String (juce::Random().nextInt64()), {}, false);

    return juce::File (juce::String::fromUTF8 (path.c_str()));
}
} // namespace

TemporaryConfigFolder::TemporaryConfigFolder()
    : rootFolder (createUniqueFolder()),
      savedHome (save ("HOME")),
      savedConfigHome (save ("XDG_CONFIG_HOME"))
{
    home().createDirectory();
    configHome().createDirectory();
    ::setenv ("HOME", home().getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", configHome().getFullPathName().toRawUTF8(), 1);
}

TemporaryConfigFolder::~TemporaryConfigFolder()
{
    restore ("HOME", savedHome);
    restore ("XDG_CONFIG_HOME", savedConfigHome);
    rootFolder.deleteRecursively();
}

TemporaryConfigFolder::Saved TemporaryConfigFolder::save (const char* name)
{
    Saved saved;

    if (const auto* value = std::getenv (name))
    {
        saved.wasSet = true;
        saved.value = value;
    }

    return saved;
}

void TemporaryConfigFolder::restore (const char* name, const Saved& saved)
{
    if (saved.wasSet)
        ::setenv (name, saved.value.c_str(), 1);
    else
        ::unsetenv (name);
}
} // namespace testsupport
