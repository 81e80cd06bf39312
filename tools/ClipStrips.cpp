// calderine-clip-strips: one strip per sprite loop of the stage, its frames cut from the
// drawn atlases in step order, so the motion can be checked by eye. Each frame sits on a
// checkerboard (to show its transparency) with its step number; the red dot marks the loop's
// foot pivot and the yellow dots the fire anchors of the burning loops.
//
//   calderine-clip-strips [output PNG] [--from <folder of drawn PNGs>]
//
// The frames come from the compiled-in catalogue, or from a folder of freshly drawn images
// (the generator's output) with --from. The default output is artwork-clip-strips.png in the
// current folder.
#include "harness/CommandLineText.h"
#include "PictureSheets.h"
#include "artwork/generator/Style.h"
#include "scene/FrameTables.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <vector>

namespace pv = panicplatformview;

namespace
{
struct Strip
{
    const char* title;
    const char* atlas;
    std::vector<pv::AnimationFrame> frames;
    juce::Point<float> pivot;                    // in the loop's canvas; (0, 0) for none
    std::vector<juce::Point<float>> anchors;     // per step, in cell pixels
};

template <size_t N>
std::vector<pv::AnimationFrame> list (const std::array<pv::AnimationFrame, N>& frames)
{
    return { frames.begin(), frames.end() };
}

template <size_t N>
std::vector<juce::Point<float>> points (const std::array<juce::Point<float>, N>& p)
{
    return { p.begin(), p.end() };
}

std::vector<Strip> strips()
{
    std::vector<pv::AnimationFrame> cover;
    for (int k = 0; k < 16; ++k)
        cover.push_back ({ pv::atlasCell (k, 4, 708, 377) });

    return {
        { "BASS DRUM IDLE", "bass_drum_idle_atlas.png", list (pv::bassDrumIdleFrames), { 253.5f, 427.5f }, {} },
        { "BASS DRUM NERVOUS", "bass_drum_nervous_atlas.png", list (pv::bassDrumNervousFrames), { 313.5f, 515.0f }, {} },
        { "BASS DRUM BURNING", "bass_drum_panic_atlas.png", list (pv::bassDrumPanicFrames), { 313.5f, 577.5f }, points (pv::bassDrumFireAnchorsContent) },
        { "BASS DRUM NAIL BLOW", "bass_drum_nail_blow_atlas.png", list (pv::bassDrumNailBlowFrames), { 239.5f, 409.5f }, {} },
        { "BASS GUITAR IDLE", "bass_guitar_idle_atlas.png", list (pv::bassGuitarIdleFrames), { 197.0f, 584.5f }, {} },
        { "BASS GUITAR NERVOUS", "bass_guitar_nervous_atlas.png", list (pv::bassGuitarNervousFrames), { 204.0f, 584.5f }, {} },
        { "BASS GUITAR BURNING", "bass_guitar_panic_atlas.png", list (pv::bassGuitarPanicFrames), { 297.25f, 592.5f }, points (pv::bassGuitarHeadstockAnchorsContent) },
        { "BASS GUITAR SLAP SOLO", "bass_guitar_slap_solo_atlas.png", list (pv::bassGuitarSlapSoloFrames), { 242.0f, 573.5f }, {} },
        { "TAMBOURINE HAPPY", "tambourine_happy_atlas.png", list (pv::tambourineHappyFrames), { 188.625f, 444.0f }, {} },
        { "TAMBOURINE NERVOUS", "tambourine_nervous_atlas.png", list (pv::tambourineNervousFrames), { 203.625f, 444.0f }, {} },
        { "TAMBOURINE BURNING", "korvane_atlas.png", list (pv::korvaneFrames), { 160.0f, 384.0f }, points (pv::tambourineFireAnchorsContent) },
        { "TAMBOURINE BACKFLIP", "tambourine_backflip_atlas.png", list (pv::tambourineBackflipFrames), { 250.5f, 540.5f }, {} },
        { "CYMBAL IDLE", "cymbal_idle_atlas.png", list (pv::cymbalIdleFrames), { 224.0f, 518.0f }, {} },
        { "CYMBAL NERVOUS", "cymbal_nervous_atlas.png", list (pv::cymbalNervousFrames), { 224.0f, 518.0f }, {} },
        { "CYMBAL BURNING", "cymbal_panic_atlas.png", list (pv::cymbalPanicFrames), { 320.0f, 595.0f }, points (pv::cymbalLeftFireAnchorsContent) },
        { "CYMBAL BOW", "cymbal_bow_atlas.png", list (pv::cymbalBowFrames), { 198.0f, 551.0f }, {} },
        { "BODY FIRE", "main_body_fire_atlas.png", list (pv::mainBodyFireFrames), { 313.5f, 377.5f }, {} },
        { "HEADSTOCK FIRE", "small_attachment_fire_atlas.png", list (pv::smallAttachmentFireFrames), { 166.51515f, 248.39554f }, {} },
        { "BOTTOM FIRE SIMMER", "bottom_simmer_atlas.png", list (pv::bottomSimmerFireFrames), {}, {} },
        { "BOTTOM FIRE MEDIUM", "bottom_medium_atlas.png", list (pv::bottomMediumFireFrames), {}, {} },
        { "BOTTOM FIRE WIDE", "bottom_fire_atlas.png", list (pv::bottomWideFireFrames), {}, {} },
        { "SMOKE COVER", "smoke_cover_atlas.png", cover, {}, {} },
    };
}

} // namespace

int main (int argc, char** argv)
{
    const auto args = commandline::textArgumentsOrExit (argc, argv, "calderine-clip-strips");
    juce::ScopedJuceInitialiser_GUI juceInit;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    juce::File output = cwd.getChildFile ("artwork-clip-strips.png"), folder;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& argument = args[i];
        if (argument == "--from" && i + 1 < args.size())
            folder = cwd.getChildFile (args[++i]);
        else if (argument.startsWith ("-"))
        {
            std::cerr << "usage: calderine-clip-strips [output PNG] [--from <folder of drawn PNGs>]\n";
            return 2;
        }
        else
            output = cwd.getChildFile (argument);
    }

    constexpr float titleHeight = 26.0f, margin = 16.0f;
    const picturesheets::StripStyle style;
    const auto all = strips();

    // The frames of every loop, cut from its atlas in step order (none when the atlas is missing).
    std::vector<std::vector<juce::Image>> frames;
    float width = 0.0f;
    for (auto& s : all)
    {
        frames.emplace_back();
        const auto atlas = picturesheets::loadArtwork (s.atlas, folder);
        if (atlas.isValid())
            for (auto& f : s.frames)
                frames.back().push_back (atlas.getClippedImage (f.source));
        width = juce::jmax (width, picturesheets::stripWidth (frames.back(), style));
    }

    const float rowHeight = titleHeight + style.frameHeight + style.captionHeight;
    juce::Image sheet (juce::Image::RGB, (int) (width + 2.0f * margin), (int) ((float) all.size() * rowHeight + 2.0f * margin), true);
    juce::Graphics g (sheet);
    g.fillAll (artgen::palette::paper);

    int missing = 0;
    float y = margin;
    for (size_t row = 0; row < all.size(); ++row)
    {
        const auto& s = all[row];
        picturesheets::drawTitle (g, s.title, { margin, y, width, titleHeight - 6.0f });
        if (frames[row].empty())
        {
            std::cerr << "missing " << s.atlas << "\n";
            ++missing;
            y += rowHeight;
            continue;
        }

        std::vector<juce::String> steps;
        for (size_t step = 0; step < frames[row].size(); ++step)
            steps.push_back (juce::String (step));

        picturesheets::drawStrip (g, { margin, y + titleHeight }, frames[row], steps, style,
                                  [&s, &g] (size_t step, juce::Rectangle<float> box, float scale)
        {
            const auto& f = s.frames[step];
            const auto toBox = [&] (juce::Point<float> p) { return box.getPosition() + p * scale; };
            if (! s.pivot.isOrigin())
            {
                // The pivot is in the loop's canvas; the cell sits at the frame's offset in it.
                const auto p = toBox (s.pivot - juce::Point<float> (f.offsetX, f.offsetY));
                g.setColour (juce::Colours::red);
                g.fillEllipse (p.x - 3.0f, p.y - 3.0f, 6.0f, 6.0f);
            }
            if (step < s.anchors.size())
            {
                const auto p = toBox (s.anchors[step]);
                g.setColour (juce::Colours::yellow);
                g.fillEllipse (p.x - 3.5f, p.y - 3.5f, 7.0f, 7.0f);
                g.setColour (juce::Colours::black);
                g.drawEllipse (p.x - 3.5f, p.y - 3.5f, 7.0f, 7.0f, 1.0f);
            }
        });
        y += rowHeight;
    }

    if (! picturesheets::writePng (sheet, output))
        return 1;
    return missing == 0 ? 0 : 1;
}
