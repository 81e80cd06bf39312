// calderine-window-frames compare, run as a user runs it, on small made-up runs: its verdict is
// what decides whether a change of the window's painting kept its picture, so every way two runs
// can differ must fail it and only differences of at most 2 of 255 may pass.

#include "harness/TemporaryConfigFolder.h"
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace
{
// A small opaque frame with some variety in it.
juce::Image frame (int width = 8, int height = 6)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (30 * x), (juce::uint8) (40 * y), (juce::uint8) 128));
    return image;
}

void write (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile(); // an output stream appends to a file that is there
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}

// One green channel of one pixel moved by `step`.
juce::Image withStep (int step)
{
    auto image = frame();
    const auto c = image.getPixelAt (3, 2);
    image.setPixelAt (3, 2, juce::Colour (c.getRed(), (juce::uint8) (c.getGreen() + step), c.getBlue()));
    return image;
}

struct Case
{
    const char* what;
    // Changes the second run, made as a copy of the first.
    std::function<void (const juce::File& after)> change;
    int exitCode;
    const char* overallLine; // the "overall" row, spaces collapsed
};

TEST (WindowFrames, CompareFailsOnEveryDifferenceBeyondTwoLevels)
{
    const Case cases[] {
        { "the same frames", [] (const juce::File&) {}, 0, "overall 3 0 0" },
        { "one channel 2 levels off", [] (const juce::File& after) { write (withStep (2), after.getChildFile ("900x675/calm/step-02.png")); }, 0, "overall 3 1 2" },
        { "one channel 3 levels off", [] (const juce::File& after) { write (withStep (3), after.getChildFile ("900x675/calm/step-02.png")); }, 1, "overall 3 1 3" },
        { "a frame missing after", [] (const juce::File& after) { after.getChildFile ("900x675/calm/step-02.png").deleteFile(); }, 1, "overall 3 0 0" },
        { "a frame only after", [] (const juce::File& after) { write (frame(), after.getChildFile ("900x675/calm/step-04.png")); }, 1, "overall 3 0 0" },
        { "a frame of another size", [] (const juce::File& after) { write (frame (8, 7), after.getChildFile ("1448x1086/calm/step-01.png")); }, 1, "overall 3 0 0" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        testsupport::TemporaryConfigFolder folder;
        const auto before = folder.root().getChildFile ("before"), after = folder.root().getChildFile ("after");
        for (const auto* name : { "900x675/calm/step-01.png", "900x675/calm/step-02.png", "1448x1086/calm/step-01.png" })
        {
            write (frame(), before.getChildFile (name));
            write (frame(), after.getChildFile (name));
        }
        c.change (after);

        const auto result = testsupport::runProgram ({ CALDERINE_WINDOW_FRAMES_TOOL, "compare", before.getFullPathName(),
                                                       after.getFullPathName() });
        EXPECT_EQ (result.exitCode, c.exitCode) << result.out << result.err;
        const auto lines = juce::StringArray::fromLines (result.out);
        juce::String overall;
        for (const auto& line : lines)
            if (line.startsWith ("overall"))
            {
                auto columns = juce::StringArray::fromTokens (line, false);
                columns.removeEmptyStrings();
                overall = columns.joinIntoString (" ");
            }
        EXPECT_EQ (overall, c.overallLine) << result.out;
    }
}

TEST (WindowFrames, CompareFailsWithoutFrames)
{
    testsupport::TemporaryConfigFolder folder;
    const auto result = testsupport::runProgram ({ CALDERINE_WINDOW_FRAMES_TOOL, "compare", folder.root().getFullPathName(),
                                                   folder.root().getFullPathName() });
    EXPECT_EQ (result.exitCode, 1) << result.out << result.err;
}
} // namespace
