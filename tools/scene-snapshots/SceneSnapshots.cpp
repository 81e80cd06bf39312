// calderine-scene-snapshots <folder> [set ...]: draws the stage's pictures from the compiled-in
// artwork into the folder. With no set named, every set is drawn. Only the animation set opens a
// window (the stage animates only while it shows), so only it needs an X display.
#include "harness/CommandLineText.h"
#include "SceneSnapshots.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
struct PictureSet
{
    const char* name;
    bool (*draw) (const juce::File& folder);
};

const PictureSet pictureSets[] {
    { "smoke", scenesnapshots::drawSmokePictures },
    { "stage", scenesnapshots::drawStagePictures },
    { "animation", scenesnapshots::drawAnimationPictures },
};
} // namespace

int main (int argc, char** argv)
{
    const auto args = commandline::textArgumentsOrExit (argc, argv, "calderine-scene-snapshots");
    juce::ScopedJuceInitialiser_GUI juceInit;

    const auto usage = []
    {
        std::cerr << "usage: calderine-scene-snapshots <folder> [set ...]\nsets:";
        for (const auto& set : pictureSets)
            std::cerr << " " << set.name;
        std::cerr << "\n";
        return 2;
    };

    if (args.isEmpty() || args[0].startsWith ("-"))
        return usage();

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (args[0]);
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    juce::StringArray wanted;
    for (int i = 1; i < args.size(); ++i)
        wanted.add (args[i]);
    for (const auto& name : wanted)
    {
        bool known = false;
        for (const auto& set : pictureSets)
            known = known || name == set.name;
        if (! known)
            return usage();
    }

    bool allWritten = true;
    for (const auto& set : pictureSets)
        if (wanted.isEmpty() || wanted.contains (set.name))
            allWritten = set.draw (folder) && allWritten;

    return allWritten ? 0 : 1;
}
