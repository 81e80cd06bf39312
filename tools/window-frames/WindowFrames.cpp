// Pictures of the whole plug-in window over a fixed, repeatable run of its animation, and their
// comparison between two builds, to show that a change of how the window paints left what it
// paints alone.
//
//   calderine-window-frames record FOLDER          renders the run into FOLDER (PNG files)
//   calderine-window-frames compare BEFORE AFTER   per case: frames, differing pixels, largest
//                                                  channel difference; exits 1 when a pixel
//                                                  differs by more than 2 of 255 or a frame is
//                                                  missing or of another size

#include "harness/CommandLineText.h"
#include "tools/window-frames/FrameComparison.h"
#include "tools/window-frames/FrameRecording.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
int usage()
{
    std::cerr << "usage: calderine-window-frames record FOLDER\n"
                 "       calderine-window-frames compare BEFORE_FOLDER AFTER_FOLDER\n";
    return 2;
}

juce::File folderArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}
} // namespace

int main (int argc, char** argv)
{
    const auto args = commandline::textArgumentsOrExit (argc, argv, "calderine-window-frames");
    const juce::String command = args.isEmpty() ? juce::String() : args[0];

    if (command == "record" && args.size() == 2)
    {
        juce::ScopedJuceInitialiser_GUI framework;
        const auto written = windowframes::recordFrames (folderArgument (args[1]));
        if (written < 0)
            return 1;
        std::cout << written << " frames in " << folderArgument (args[1]).getFullPathName() << "\n";
        return 0;
    }

    if (command == "compare" && args.size() == 3)
    {
        juce::ScopedJuceInitialiser_GUI framework;
        return windowframes::compareFrames (folderArgument (args[1]), folderArgument (args[2])) ? 0 : 1;
    }

    return usage();
}
