// calderine-editor-shot, run as a user runs it, on the X display the tests run under: the
// plug-in's window opens at its default size, answers a size request with a 4:3 size of its
// own, and shows a picture before and after a Serious state is loaded.

#include "tests/support/ProgramRun.h"
#include "tests/support/TemporaryConfigFolder.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <map>

namespace
{
// Share of sampled pixels that differ from the picture's most common colour: 0 for a blank window.
double varied (const juce::Image& image)
{
    std::map<juce::uint32, int> counts;
    int samples = 0;
    for (int y = 0; y < image.getHeight(); y += 4)
        for (int x = 0; x < image.getWidth(); x += 4, ++samples)
            ++counts[image.getPixelAt (x, y).getARGB()];
    int most = 0;
    for (const auto& entry : counts)
        most = juce::jmax (most, entry.second);
    return samples == 0 ? 0.0 : 1.0 - (double) most / samples;
}

TEST (EditorShot, OpensResizesAndSwitchesToSerious)
{
    testsupport::TemporaryConfigFolder folder;
    const auto result = testsupport::runProgram ({ CALDERINE_EDITOR_SHOT_TOOL, "--plugin", CALDERINE_VST3_BUNDLE, "--out",
                                                   folder.root().getFullPathName() },
                                                 120000);
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("opened at 900 x 675")) << result.output;

    const auto answer = result.output.fromFirstOccurrenceOf ("accepted ", false, false).upToFirstOccurrenceOf ("\n", false, false);
    const int width = answer.upToFirstOccurrenceOf (" x ", false, false).getIntValue();
    const int height = answer.fromFirstOccurrenceOf (" x ", false, false).getIntValue();
    EXPECT_GT (width, 0) << result.output;
    // 4:3 to the nearest pixel: a height that is no multiple of 3 has no exact 4:3 width.
    EXPECT_NEAR (width, height * 4.0 / 3.0, 1.0) << "the window keeps 4:3: " << answer;

    const auto opened = juce::ImageFileFormat::loadFrom (folder.root().getChildFile ("calderine-editor-opened.png"));
    const auto serious = juce::ImageFileFormat::loadFrom (folder.root().getChildFile ("calderine-editor-serious.png"));
    ASSERT_TRUE (opened.isValid());
    ASSERT_TRUE (serious.isValid());
    EXPECT_EQ (opened.getBounds().toString(), "0 0 900 675");
    EXPECT_EQ (serious.getBounds(), juce::Rectangle<int> (width, height)) << serious.getBounds().toString();

    EXPECT_GT (varied (opened), 0.01) << "the opened window shows a picture";
    EXPECT_GT (varied (serious), 0.01) << "the Serious window shows a picture";

    // The same place, scaled to each size, looks different in the two appearances.
    const auto seriousAtOpenedSize = serious.rescaled (900, 675);
    int different = 0, samples = 0;
    for (int y = 0; y < 675; y += 5)
        for (int x = 0; x < 900; x += 5, ++samples)
        {
            const auto a = opened.getPixelAt (x, y), b = seriousAtOpenedSize.getPixelAt (x, y);
            if (std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue()) > 60)
                ++different;
        }
    EXPECT_GT (different, samples / 3) << "Fun and Serious look alike";
}
} // namespace
