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
#include "KorvaneArtwork.h"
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

void checkerboard (juce::Graphics& g, juce::Rectangle<float> r)
{
    g.setColour (juce::Colour (0xff8fa3b3));
    g.fillRect (r);
    g.setColour (juce::Colour (0xff9fb3c3));
    for (float y = r.getY(); y < r.getBottom(); y += 12.0f)
        for (float x = r.getX() + (std::fmod ((y - r.getY()) / 12.0f, 2.0f) < 1.0f ? 0.0f : 12.0f); x < r.getRight(); x += 24.0f)
            g.fillRect (juce::Rectangle<float> (x, y, 12.0f, 12.0f).getIntersection (r));
}
} // namespace

juce::Image loadAtlas (const char* fileName, const juce::File& folder)
{
    if (folder != juce::File())
        return juce::ImageFileFormat::loadFrom (folder.getChildFile (fileName));

    for (int i = 0; i < KorvaneArtwork::namedResourceListSize; ++i)
        if (juce::String (KorvaneArtwork::originalFilenames[i]) == fileName)
        {
            int size = 0;
            const auto* data = KorvaneArtwork::getNamedResource (KorvaneArtwork::namedResourceList[i], size);
            return data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
        }
    return {};
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    juce::File output = cwd.getChildFile ("artwork-clip-strips.png"), folder;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);
        if (argument == "--from" && i + 1 < argc)
            folder = cwd.getChildFile (argv[++i]);
        else if (argument.startsWith ("-"))
        {
            std::cerr << "usage: calderine-clip-strips [output PNG] [--from <folder of drawn PNGs>]\n";
            return 2;
        }
        else
            output = cwd.getChildFile (argument);
    }

    constexpr float frameHeight = 150.0f, frameWidth = 360.0f, gap = 8.0f, titleHeight = 26.0f, margin = 16.0f;
    const auto frameScale = [&] (juce::Rectangle<int> cell)
    { return juce::jmin (frameHeight / (float) cell.getHeight(), frameWidth / (float) cell.getWidth()); };
    const auto all = strips();

    float width = 0.0f;
    for (auto& s : all)
    {
        const auto cell = s.frames.front().source;
        width = juce::jmax (width, (float) s.frames.size() * ((float) cell.getWidth() * frameScale (cell) + gap));
    }
    const float rowHeight = titleHeight + frameHeight + 22.0f;
    juce::Image sheet (juce::Image::RGB, (int) (width + 2.0f * margin), (int) ((float) all.size() * rowHeight + 2.0f * margin), true);
    juce::Graphics g (sheet);
    g.fillAll (artgen::palette::paper);

    int missing = 0;
    float y = margin;
    for (auto& s : all)
    {
        artgen::drawLettering (g, s.title, { margin, y, width, titleHeight - 6.0f }, 16.0f, 2.4f, artgen::palette::ink,
                               juce::Justification::centredLeft);
        const auto atlas = loadAtlas (s.atlas, folder);
        if (! atlas.isValid())
        {
            std::cerr << "missing " << s.atlas << "\n";
            ++missing;
            y += rowHeight;
            continue;
        }

        float x = margin;
        for (size_t step = 0; step < s.frames.size(); ++step)
        {
            const auto& f = s.frames[step];
            const float scale = frameScale (f.source);
            const juce::Rectangle<float> box (x, y + titleHeight, (float) f.source.getWidth() * scale, (float) f.source.getHeight() * scale);
            checkerboard (g, box);
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImage (atlas.getClippedImage (f.source), box);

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
            artgen::drawLettering (g, juce::String (step), { x, y + titleHeight + frameHeight + 3.0f, box.getWidth(), 14.0f }, 10.0f, 1.6f,
                                   artgen::palette::ink, juce::Justification::centred);
            x += box.getWidth() + gap;
        }
        y += rowHeight;
    }

    output.deleteFile();
    juce::FileOutputStream out (output);
    if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (sheet, out))
    {
        std::cerr << "cannot write " << output.getFullPathName() << "\n";
        return 1;
    }
    return missing == 0 ? 0 : 1;
}
