/*
 * Renders the plug-in window at two fixed sizes and writes one PNG per step. For each Fun case, a
 * fresh processor and hosted editor are stepped through 36 scene times 1/12 s apart. A tilt sweep
 * follows at each size. The fixed seed and step times make every run render the same frames. The
 * first failed write stops everything with -1.
 */
#include "tools/window-frames/FrameRecording.h"

#include "harness/HostedEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <iostream>

namespace windowframes
{

namespace
{
// About 83.33 ms per step.
constexpr double stepMilliseconds = 1000.0 / 12.0;
constexpr int stepsPerCase = 36; // 3 s
constexpr juce::int64 seed = 5;


const std::array<juce::Point<int>, 2> sizes { { { 900, 675 }, { 1448, 1086 } } };

/** Scene time of step k: just past the k-th boundary of the 12-a-second grid. */
double stepTime (int k)
{
    // For example, k = 3 gives 251 ms.
    return k * stepMilliseconds + 1.0;
}

bool write (const juce::Image& picture, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    // The old file is deleted first because a JUCE FileOutputStream on an existing file writes at
    // its end.
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (picture, out))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return false;
    }
    return true;
}
} // namespace

int recordFrames (const juce::File& folder)
{
    int written = 0;

    for (const auto size : sizes)
    {
        const auto sizeFolder = folder.getChildFile (juce::String (size.x) + "x" + juce::String (size.y));

        for (const auto& c : stagetest::funCases())
        {
            // A new processor and window per case keep state from the previous case out of its
            // frames.
            KorvaneProcessor processor;
            stagetest::HostedEditor window (processor, c.settings, size.x, size.y, seed);
            for (int k = 1; k <= stepsPerCase; ++k)
            {
                window.step (stepTime (k));
                const auto name = juce::String::formatted ("step-%02d.png", k);
                if (! write (window.snapshot(), sizeFolder.getChildFile (c.name).getChildFile (name)))
                    return -1;
                ++written;
            }
        }

        // The tilt from end to end at saturation 7, one step after each change.
        KorvaneProcessor processor;
        stagetest::HostedEditor window (processor, { 0, 7.0, -4.5, 100.0, 0.0 }, size.x, size.y, seed);
        for (int i = 0; i <= 18; ++i)
        {
            // i runs from 0 to 18, giving tilts -4.5, -4.0 … +4.5, which is 19 frames.
            const auto tilt = -4.5 + 0.5 * i;
            stagetest::setFromHost (processor, "tilt", tilt);
            window.step (stepTime (i + 1));
            // For example, i = 9 gives "09-tilt+0.0.png".
            const auto name = juce::String::formatted ("%02d-tilt%+.1f.png", i, tilt);
            if (! write (window.snapshot(), sizeFolder.getChildFile ("tilt-sweep").getChildFile (name)))
                return -1;
            ++written;
        }
    }

    // Each size contributes 36 frames per Fun case plus 19 sweep frames.
    return written;
}

} // namespace windowframes
