/*
 * For the object's lifetime, points HOME and XDG_CONFIG_HOME at folders created under a fresh
 * temporary root. The prior values are saved on construction; on destruction each variable is
 * restored, or unset if it was unset before, and then the root is deleted.
 */
#include "tests/support/TemporaryConfigFolder.h"

#include <cstdlib>

namespace testsupport
{
TemporaryConfigFolder::TemporaryConfigFolder()
    : rootFolder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("calderine-config", {}, false)),
      savedHome (save ("HOME")),
      savedConfigHome (save ("XDG_CONFIG_HOME"))
{
    // The folders are created before setenv, so the variables never name a folder that is missing.
    home().createDirectory();
    configHome().createDirectory();
    ::setenv ("HOME", home().getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", configHome().getFullPathName().toRawUTF8(), 1);
}

TemporaryConfigFolder::~TemporaryConfigFolder()
{
    // The variables are restored before the root is deleted, so none of them is left pointing into
    // it.
    restore ("HOME", savedHome);
    restore ("XDG_CONFIG_HOME", savedConfigHome);
    rootFolder.deleteRecursively();
}

TemporaryConfigFolder::Saved TemporaryConfigFolder::save (const char* name)
{
    Saved saved;

    // A variable that is set but empty still counts as set and is restored as empty.
    if (const auto* value = std::getenv (name))
    {
        saved.wasSet = true;
        saved.value = juce::String::fromUTF8 (value);
    }

    return saved;
}

void TemporaryConfigFolder::restore (const char* name, const Saved& saved)
{
    if (saved.wasSet)
        ::setenv (name, saved.value.toRawUTF8(), 1);
    else
        ::unsetenv (name);
}
} // namespace testsupport
