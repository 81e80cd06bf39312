/*
 * Compares two folders of PNG frames by pairing each frame under `before` with the file at the
 * same relative path under `after`. Results are kept per case, meaning the frame's folder relative
 * to its root. A first pass counts frames, missing or unreadable pairs, size mismatches, differing
 * pixels and the largest channel step. A second pass adds frames that exist only under `after` as
 * missing. The std::map prints cases in name order, sums them into an overall tally, and that
 * tally alone decides the result.
 */
#include "tools/window-frames/FrameComparison.h"

#include "harness/StageRepaintReplay.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace windowframes
{

namespace
{
// `frames` counts only frames found under `before`; frames found only under `after` raise
// `missing` but not `frames`.
struct Tally
{
    int frames = 0;
    juce::int64 differingPixels = 0;
    int largestStep = 0;
    int missing = 0;
    int otherSize = 0;

    // Counts add up, but `largestStep` takes the maximum, so the overall step is the worst step of
    // any case.
    void add (const Tally& t)
    {
        frames += t.frames;
        differingPixels += t.differingPixels;
        largestStep = juce::jmax (largestStep, t.largestStep);
        missing += t.missing;
        otherSize += t.otherSize;
    }
};

juce::Image load (const juce::File& file)
{
    const auto image = juce::ImageFileFormat::loadFrom (file);
    // Both sides are converted to ARGB so the pair shares one pixel format whatever the PNG
    // stored; an invalid image is returned as is so the caller sees isValid() false.
    return image.isValid() ? image.convertedToFormat (juce::Image::ARGB) : image;
}

void compare (const juce::Image& a, const juce::Image& b, Tally& tally)
{
    const auto difference = stagetest::differenceBetween (a, b);
    tally.differingPixels += difference.pixels;
    tally.largestStep = juce::jmax (tally.largestStep, difference.largestStep);
}

/** Every PNG below `folder`, in the order of their paths. */
juce::Array<juce::File> framesIn (const juce::File& folder)
{
    auto frames = folder.findChildFiles (juce::File::findFiles, true, "*.png");
    // Sorting makes the printed messages follow path order.
    frames.sort();
    return frames;
}

juce::String caseOf (const juce::File& frame, const juce::File& root)
{
    // For example, frame 900x675/tilt-sweep/03-tilt-3.0.png under the root gives the case
    // "900x675/tilt-sweep".
    return frame.getParentDirectory().getRelativePathFrom (root);
}
} // namespace

bool compareFrames (const juce::File& before, const juce::File& after)
{
    std::map<juce::String, Tally> cases;

    for (const auto& frameBefore : framesIn (before))
    {
        const auto relative = frameBefore.getRelativePathFrom (before);
        // operator[] creates an empty tally the first time a case is seen.
        auto& tally = cases[caseOf (frameBefore, before)];
        ++tally.frames;

        const auto frameAfter = after.getChildFile (relative);
        const auto a = load (frameBefore);
        // A frame absent from `after` becomes an invalid image and so takes the missing branch
        // below.
        const auto b = frameAfter.existsAsFile() ? load (frameAfter) : juce::Image();
        if (! a.isValid() || ! b.isValid())
        {
            ++tally.missing;
            std::printf ("missing or unreadable: %s\n", relative.toRawUTF8());
            continue;
        }
        // Pixels are compared only at equal sizes.
        if (a.getBounds() != b.getBounds())
        {
            ++tally.otherSize;
            std::printf ("another size: %s (%dx%d, then %dx%d)\n", relative.toRawUTF8(), a.getWidth(), a.getHeight(),
                         b.getWidth(), b.getHeight());
            continue;
        }
        compare (a, b, tally);
    }

    // Frames only the second folder has.
    for (const auto& frameAfter : framesIn (after))
    {
        const auto relative = frameAfter.getRelativePathFrom (after);
        // These frames were never seen in the first pass, so this is the only place they are
        // counted.
        if (! before.getChildFile (relative).existsAsFile())
        {
            auto& tally = cases[caseOf (frameAfter, after)];
            ++tally.missing;
            std::printf ("missing or unreadable: %s (only in %s)\n", relative.toRawUTF8(), after.getFullPathName().toRawUTF8());
        }
    }

    std::printf ("%-28s %7s %17s %15s\n", "case", "frames", "differing pixels", "max difference");
    Tally overall;
    for (const auto& [name, tally] : cases)
    {
        // The cast matches %lld whatever type juce::int64 is.
        std::printf ("%-28s %7d %17lld %15d\n", name.toRawUTF8(), tally.frames, (long long) tally.differingPixels, tally.largestStep);
        overall.add (tally);
    }
    std::printf ("%-28s %7d %17lld %15d\n", "overall", overall.frames, (long long) overall.differingPixels, overall.largestStep);

    // An empty `before` folder fails because `frames` is 0, even when nothing differs.
    const auto same = overall.frames > 0 && overall.missing == 0 && overall.otherSize == 0 && overall.largestStep <= toleratedStep;
    if (overall.frames == 0)
        std::printf ("no frames in %s\n", before.getFullPathName().toRawUTF8());
    else if (overall.missing > 0 || overall.otherSize > 0)
        std::printf ("%d frames missing, %d of another size\n", overall.missing, overall.otherSize);
    std::printf ("%s\n", same ? "same picture (no channel differs by more than 2 of 255)"
                              : "DIFFERENT: a frame is missing or differs by more than 2 of 255");
    return same;
}

} // namespace windowframes
