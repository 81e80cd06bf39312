// The editor's pictures painted once per size: a copied picture is the picture painted in
// place (clip edges and resampling included), it is painted once per size, and a context that
// is no software renderer gets the painting itself.
#include "editor/PrescaledPictures.h"
#include "harness/StageRepaintReplay.h"
#include "tests/support/RecordingGraphicsContext.h"

#include <gtest/gtest.h>

namespace
{
constexpr int width = 300, height = 225;

// Paints the 483 by 362 design: 80 rectangles of random colour, size and place, with alpha between
// 0.3 and 1, on a transparent image. The fixed seed 11 makes every run paint the same pixels.
juce::Image artwork()
{
    juce::Image image (juce::Image::ARGB, 483, 362, true);
    juce::Graphics g (image);
    juce::Random random (11);
    for (int k = 0; k < 80; ++k)
    {
        g.setColour (juce::Colour ((juce::uint32) random.nextInt()).withAlpha (0.3f + 0.7f * (float) random.nextDouble()));
        g.fillRect (random.nextFloat() * 450.0f, random.nextFloat() * 330.0f, 4.0f + random.nextFloat() * 60.0f,
                    4.0f + random.nextFloat() * 60.0f);
    }
    return image;
}

// An opaque backdrop of the picture's size. Translucent pixels of a copied picture must blend onto
// it exactly as they do when painted in place.
juce::Image background()
{
    juce::Image image (juce::Image::ARGB, width, height, false);
    image.clear (image.getBounds(), juce::Colours::darkolivegreen);
    return image;
}

struct PictureCase
{
    const char* what;
    bool opaque;
    std::function<void (juce::Graphics&, const juce::Image&)> paint;
};

// Scaled from a 483-unit design to the 300-pixel picture, as the overlay and the editor paint.
const auto view = juce::AffineTransform::scale (300.0f / 483.0f, 225.0f / 362.0f);

// The first case leaves everything outside its rounded outline untouched, so it is marked not
// opaque. The second fills every pixel before drawing, so it is marked opaque.
const PictureCase pictureCases[] {
    { "a layer clipped to a curved outline", false, [] (juce::Graphics& g, const juce::Image& art)
      {
          // The transform comes first so that the outline below is given in design units and
          // clipped after scaling.
          g.addTransform (view);
          g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
          juce::Path outline;
          outline.addRoundedRectangle (40.3f, 52.7f, 300.0f, 180.0f, 37.0f);
          g.reduceClipRegion (outline);
          g.drawImageAt (art, 0, 0, false);
      } },
    { "an opaque surface", true, [] (juce::Graphics& g, const juce::Image& art)
      {
          g.fillAll (juce::Colours::beige);
          g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
          g.drawImage (art, juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), juce::RectanglePlacement::stretchToFit, false);
      } },
};
} // namespace

TEST (PrescaledPictures, ACopiedPictureIsThePicturePaintedInPlaceAndIsPaintedOncePerSize)
{
    const auto art = artwork();
    for (const auto& c : pictureCases)
    {
        SCOPED_TRACE (c.what);
        int paints = 0;
        // Counts how often the picture is painted, to check that later draws reuse the copy.
        const auto paint = [&] (juce::Graphics& g) { ++paints; c.paint (g, art); };

        // The reference: the picture painted straight onto the backdrop.
        auto direct = background();
        {
            juce::Graphics g (direct);
            paint (g);
        }

        PrescaledPictures pictures;
        pictures.useForSize (width, height);
        // Both the whole picture and an odd-sized inner rectangle, so that the copy's clip edges
        // are compared too.
        for (const auto& clip : { juce::Rectangle<int> (0, 0, width, height), juce::Rectangle<int> (70, 33, 101, 77) })
        {
            auto copied = background();
            {
                juce::Graphics g (copied);
                g.reduceClipRegion (clip);
                pictures.draw (g, 0, { 0, 0, width, height }, paint, c.opaque);
            }
            // The reference seen through the same clip, so that pixels outside it stay backdrop in
            // both images.
            auto expected = background();
            {
                juce::Graphics g (expected);
                g.reduceClipRegion (clip);
                g.drawImageAt (direct, 0, 0);
            }
            const auto difference = stagetest::differenceBetween (copied, expected);
            EXPECT_EQ (difference.pixels, 0) << clip.toString() << ": largest step " << difference.largestStep;
        }
        // The direct paint counts one and the first draw another. The second draw at the same size
        // uses the copy.
        EXPECT_EQ (paints, 2) << "once in place, once for the copy";
        EXPECT_EQ (pictures.pictureCount(), 1u);

        // Asking again for the same size keeps the copy. A new size drops it along with the bytes
        // it held.
        pictures.useForSize (width, height);
        EXPECT_EQ (pictures.pictureCount(), 1u);
        pictures.useForSize (width + 4, height + 3);
        EXPECT_EQ (pictures.pictureCount(), 0u);
        EXPECT_EQ (pictures.bytesHeld(), 0u);
    }
}

TEST (PrescaledPictures, AContextThatIsNoSoftwareRendererGetsThePaintingEveryTime)
{
    const auto art = artwork();
    PrescaledPictures pictures;
    pictures.useForSize (width, height);
    // Records what is drawn into it instead of rendering, so it is no software renderer.
    stagetest::RecordingGraphicsContext context ({ 0, 0, width, height });
    juce::Graphics g (context);

    for (int k = 0; k < 2; ++k)
        pictures.draw (g, 0, { 0, 0, width, height }, [&art] (juce::Graphics& pg) { pictureCases[0].paint (pg, art); });

    ASSERT_EQ (context.drawn.size(), 2u);
    for (const auto& drawn : context.drawn)
    {
        // Each recorded draw is the artwork itself, with the view scale and high resampling
        // quality. So the case painted straight into the context both times, and no copy was
        // drawn.
        EXPECT_EQ (drawn.image.getPixelData(), art.getPixelData());
        EXPECT_FLOAT_EQ (drawn.transform.mat00, view.mat00);
        EXPECT_EQ (drawn.quality, juce::Graphics::highResamplingQuality);
    }
    EXPECT_EQ (pictures.pictureCount(), 0u);
}
