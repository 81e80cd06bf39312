// The stage in motion: sequences of frames at 12 a second, drawn from a stage shown in a window
// whose clock runs on injected times.
#include "SceneSnapshots.h"

#include "PictureSheets.h"
#include "harness/StageInputRun.h"
#include "harness/XWindowManagerAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <vector>

namespace scenesnapshots
{

namespace
{
    namespace pv = panicplatformview;

    // Each frame is 724 by 543 pixels of stage with a 30-pixel caption band below, 573 high in
    // all.
    constexpr int frameWidth = 724, frameHeight = 543, captionHeight = 30;
    constexpr int thumbnailsPerRow = 12;
    // Thumbnails are a quarter of the size: a 724 by 573 frame becomes 181 by 143.
    constexpr float thumbnailScale = 0.25f;

    void drawCaption (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
    {
        g.setColour (juce::Colours::black);
        g.fillRect (area);
        drawLabel (g, text, area.toFloat());
    }

    /** The editor's backdrop under a picture of the stage, scaled to `area`. */
    void drawOverBackdrop (juce::Graphics& g, const juce::Image& stagePicture, juce::Rectangle<int> area)
    {
        static const auto backdrop = sceneImage ("background.png");
        g.drawImage (backdrop, area.toFloat());
        // Drawn second, so the stage covers the backdrop wherever its picture is not transparent.
        g.drawImage (stagePicture, area.toFloat());
    }

    /** The stage as the editor shows it: backdrop, the stage, and the smoke cover the
        editor's overlay draws over it. */
    juce::Image stageFrame (pv::PlatformCharacterScene& scene, const juce::String& caption)
    {
        // Cleared to transparent ARGB so that only what the scene paints covers the backdrop
        // later.
        juce::Image picture (juce::Image::ARGB, scene.getWidth(), scene.getHeight(), true);
        {
            juce::Graphics g (picture);
            scene.paint (g);
            // The cover is drawn through a transform that scales 1448 by 1086 units to the scene's
            // size on each axis.
            scene.smokeEffects.paintCoverOnly (
                g, juce::AffineTransform::scale ((float) scene.getWidth() / 1448.0f, (float) scene.getHeight() / 1086.0f));
        }

        juce::Image frame (juce::Image::RGB, frameWidth, frameHeight + captionHeight, true);
        juce::Graphics g (frame);
        drawOverBackdrop (g, picture, { 0, 0, frameWidth, frameHeight });
        drawCaption (g, caption, { 0, frameHeight, frameWidth, captionHeight });
        return frame;
    }

    struct Sequence
    {
        juce::File folder;
        std::vector<juce::Image> thumbnails;
        juce::StringArray captions;
        bool written = true;

        // Any folder of the same name is removed first, so frames from an earlier, longer run do
        // not linger; a failure to create it is kept in `written`.
        explicit Sequence (const juce::File& parent, const char* name) : folder (parent.getChildFile (name))
        {
            folder.deleteRecursively();
            written = folder.createDirectory().wasOk();
        }

        void add (const juce::Image& frame, const juce::String& caption)
        {
            // The caption's three-digit index is the same as the frame file's, so frame 7's line
            // starts with 007 and its file is frame-007.png.
            captions.add (juce::String (thumbnails.size()).paddedLeft ('0', 3) + "  " + caption);
            const auto file = folder.getChildFile ("frame-" + juce::String (thumbnails.size()).paddedLeft ('0', 3) + ".png");
            // The write comes before `&& written`, so every frame is still written after an
            // earlier failure, while a single failure keeps the result false.
            written = picturesheets::writePng (frame, file) && written;
            thumbnails.push_back (frame.rescaled (juce::roundToInt ((float) frame.getWidth() * thumbnailScale),
                                                  juce::roundToInt ((float) frame.getHeight() * thumbnailScale),
                                                  juce::Graphics::highResamplingQuality));
        }

        /** All frames small, 12 to a row: one second a row. */
        bool finish()
        {
            // With no frames, no strip and no captions file are made.
            if (thumbnails.empty())
                return written;

            const auto w = thumbnails.front().getWidth();
            const auto h = thumbnails.front().getHeight();
            // Rounds up: 36 frames make 3 rows, 37 make 4, the last of them mostly black.
            const auto rows = ((int) thumbnails.size() + thumbnailsPerRow - 1) / thumbnailsPerRow;
            juce::Image strip (juce::Image::RGB, w * thumbnailsPerRow, h * rows, true);
            juce::Graphics g (strip);
            g.fillAll (juce::Colours::black);
            for (size_t k = 0; k < thumbnails.size(); ++k)
                g.drawImageAt (thumbnails[k], (int) k % thumbnailsPerRow * w, (int) k / thumbnailsPerRow * h);

            written = folder.getChildFile ("captions.txt").replaceWithText (captions.joinIntoString ("\n") + "\n") && written;
            return picturesheets::writePng (strip, folder.getChildFile ("strip.png")) && written;
        }
    };

    juce::String describe (const pv::PlatformCharacterScene& scene, double seconds)
    {
        // Indexed by the four idle slots 0 to 3 that the loop below asks the scene for.
        static const char* names[] { "bass drum", "bass guitar", "tambourine", "cymbal" };
        auto text = juce::String (seconds, 2) + " s";
        for (size_t i = 0; i < 4; ++i)
            if (scene.idleState (i).exceptionPlaying)
                text << "   " << names[i] << " special, step " << (int) scene.idleState (i).exceptionStep;
        for (size_t slot = 0; slot < 2; ++slot)
            if (scene.smokeEffects.puffs[slot].active)
                text << "   puff " << (int) slot << " frame " << (int) scene.smokeEffects.puffs[slot].frame;
        return text;
    }

    /** `seconds` of the stage at 12 frames a second. The clock runs as the timer runs it (an
        update at each change of any clock), and a frame shows each global step as it stands at
        the last update within that step. */
    bool drawSequence (const juce::File& parent, const char* name, double tilt, double saturation, double seconds,
                       const std::function<void (pv::PlatformCharacterScene&, double)>& prepare = {})
    {
        stagetest::ShowingStage stage (tilt, saturation, 100.0, 3, frameWidth, frameHeight);
        auto& scene = *stage.scene;
        Sequence sequence (parent, name);

        const auto step = stagetest::stageStepMilliseconds;
        // Times are in milliseconds on the stage's own clock; `prepare` sees the first one before
        // any update in the loop.
        auto t = stage.shownBy;
        if (prepare)
            prepare (scene, t);

        // The end of the step that holds t: with a step of, say, 100 ms and t at 250, the first
        // frame is taken for the step ending at 300.
        auto frameEnds = (std::floor (t / step) + 1.0) * step;
        // Twelve frames a second: 12 s give 144 frames, 3 s give 36; the loop ends only when that
        // many have been taken.
        for (int frames = juce::roundToInt (seconds * 12.0); frames > 0;)
        {
            scene.updateAnimationForElapsedMilliseconds (t);
            const auto next = t + scene.nextAnimationIntervalMilliseconds (t);
            // When the next update falls at or past the step's end, the state just set is the last
            // one within the step, so it becomes the frame.
            if (next >= frameEnds)
            {
                // The caption's time counts from when the stage was shown, not from the first
                // update.
                const auto caption = describe (scene, (t - stage.shownAt) / 1000.0);
                sequence.add (stageFrame (scene, caption), caption);
                frameEnds += step;
                --frames;
            }
            t = next;
        }
        return sequence.finish();
    }

    bool drawInputRun (const juce::File& parent)
    {
        auto stage = stagetest::makeInputRunStage (900, 675);
        Sequence sequence (parent, "input-run");
        const auto start = stage.shownBy;
        int differingMoments = 0;

        stagetest::playInputRun (stage,
                                 [&] (const stagetest::InputRunStep& step)
                                 {
                                     // A moment counts as differing when its difference has any
                                     // pixels at all.
                                     differingMoments += step.difference.pixels > 0 ? 1 : 0;
                                     // Each side is the 900 by 675 stage at half size: 450 by
                                     // 337.5, rounded up to 338.
                                     const int half = 450, height = 338;
                                     juce::Image frame (juce::Image::RGB, 2 * half, height + captionHeight, true);
                                     const auto caption = juce::String ((step.t - start) / 1000.0, 2) + " s  " + step.what
                                                          + "   repainted left, whole right, differing pixels: "
                                                          + juce::String (step.difference.pixels);
                                     juce::Graphics g (frame);
                                     // The repainted picture on the left and a full paint on the
                                     // right, both over the backdrop, so they can be compared side
                                     // by side.
                                     drawOverBackdrop (g, step.replay->picture(), { 0, 0, half, height });
                                     drawOverBackdrop (g, step.replay->fullPaint(), { half, 0, half, height });
                                     drawCaption (g, caption, { 0, height, 2 * half, captionHeight });
                                     sequence.add (frame, caption);
                                 });

        std::cout << "input-run: " << sequence.thumbnails.size() << " moments, " << differingMoments
                  << " with differing pixels\n";
        return sequence.finish();
    }
} // namespace

bool drawAnimationPictures (const juce::File& folder)
{
    // The stage animates only while it shows, which takes a window.
    calderinex11::ensureWindowManagerAtoms();

    bool written = drawSequence (folder, "calm", 0.0, 3.0, 12.0);
    // Each sequence is drawn even after an earlier one fails, since `&& written` comes after the
    // call; the result is false if any of them failed.
    written = drawSequence (folder, "burning", 0.0, 7.0, 3.0,
                            [] (pv::PlatformCharacterScene& scene, double start)
                            {
                                // Puff attempts at once and 1.5 s later, so that 3 s show some.
                                scene.smokeEffects.nextPuffMilliseconds = start;
                                scene.updateAnimationForElapsedMilliseconds (start);
                                // Set after the update, so the second attempt is due 1.5 s after
                                // the start whatever that update left there.
                                scene.smokeEffects.nextPuffMilliseconds = start + 1500.0;
                            })
              && written;
    written = drawSequence (folder, "nervous", 0.0, 4.5, 3.0) && written;
    written = drawInputRun (folder) && written;
    return written;
}

} // namespace scenesnapshots
