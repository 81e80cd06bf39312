// What the scene paints for one moment: which images, in which order, through which
// transforms and at which quality; and the pixels that come out.

#include "harness/StageImages.h"
#include "scene/BottomFire.h"
#include "scene/DesignAreas.h"
#include "tests/support/RecordingGraphicsContext.h"
#include "tests/support/SceneTestAccess.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pv = panicplatformview;
using Access = pv::SceneTestAccess;
using Quality = juce::Graphics::ResamplingQuality;

namespace
{
    // 900 x 675 keeps the design canvas's 1448 x 1086 proportions exactly (900 x 1086 = 675 x 1448
    // = 977400), so the view below scales both axes by the same 0.6215.
    constexpr int width = 900, height = 675;

    // One image draw the scene is expected to make: a label for failure traces, the image, its
    // placement in design units and the resampling quality, which is high unless a case sets
    // another.
    struct Expected
    {
        const char* what;
        juce::Image image;
        juce::AffineTransform transform; // in design units
        Quality quality = juce::Graphics::highResamplingQuality;
    };

    // Paints one frame into a recording context the size of the canvas and returns each image
    // drawn, in drawing order, with the transform and quality it was drawn with.
    std::vector<stagetest::RecordedImage> recordPaint (pv::PlatformCharacterScene& scene)
    {
        scene.setSize (width, height);
        stagetest::RecordingGraphicsContext context ({ 0, 0, width, height });
        juce::Graphics g (context);
        scene.paint (g);
        return context.drawn;
    }

    // Compares all six matrix entries with a tolerance of 1e-3 relative to the expected entry, but
    // never tighter than 1e-3 absolute. A translation of 500 may be off by 0.5, and a scale of
    // 0.62 by 0.001.
    bool nearlyEqual (const juce::AffineTransform& a, const juce::AffineTransform& b)
    {
        const float x[] { a.mat00, a.mat01, a.mat02, a.mat10, a.mat11, a.mat12 };
        const float y[] { b.mat00, b.mat01, b.mat02, b.mat10, b.mat11, b.mat12 };
        for (size_t i = 0; i < 6; ++i)
            if (std::abs (x[i] - y[i]) > 1.0e-3f * std::max (1.0f, std::abs (y[i])))
                return false;
        return true;
    }

    // Checks one paint against the expected list entry by entry, so both the set of images and
    // their order must match.
    void expectPainted (pv::PlatformCharacterScene& scene, const std::vector<Expected>& expected)
    {
        const auto drawn = recordPaint (scene);
        // Design units to canvas pixels: 900 / 1448 and 675 / 1086 are both about 0.6215.
        const auto view = juce::AffineTransform::scale ((float) width / 1448.0f, (float) height / 1086.0f);
        // A fatal assertion, so the loop below never indexes past either list when the counts
        // differ.
        ASSERT_EQ (drawn.size(), expected.size());
        for (size_t i = 0; i < drawn.size(); ++i)
        {
            SCOPED_TRACE (std::to_string (i) + ": " + expected[i].what);
            // An invalid expected image means a family or frame set was not found by name; failing
            // here keeps such a lookup from passing silently.
            ASSERT_TRUE (expected[i].image.isValid());
            // getPixelData returns a pointer to the shared pixel data, so the drawn image must
            // share the expected image's data, not merely hold equal pixels.
            EXPECT_EQ (drawn[i].image.getPixelData(), expected[i].image.getPixelData());
            EXPECT_TRUE (nearlyEqual (drawn[i].transform, expected[i].transform.followedBy (view)));
            EXPECT_EQ (drawn[i].quality, expected[i].quality);
        }
    }

    // The platform is placed by translating to its bounds' top-left corner, then applying its own
    // transform, then the whole assembly's rotation; followedBy applies them in that order.
    Expected platform (const pv::PlatformCharacterScene& s)
    {
        const auto origin = Access::platformBounds (s).getPosition().toFloat();
        return { "platform", Access::platformImage (s),
                 juce::AffineTransform::translation (origin.x, origin.y)
                     .followedBy (Access::platformTransform (s))
                     .followedBy (Access::assemblyRotation (s)) };
    }

    // The fire under the platform for the scene's saturation, each layer through the placement the fire's own rule gives.
    std::vector<Expected> bottomFire (const pv::PlatformCharacterScene& s, size_t fireStep)
    {
        // Uses the same layer rule the scene uses, fed the scene's displayed saturation, so the
        // expected layers follow the saturation of each case.
        const auto layers = pv::bottomFireLayersForSaturation ((double) Access::displayedSaturation (s));
        std::vector<Expected> result;
        // One atlas of eight images per layer. A single fire step picks the image from every
        // layer, so callers pass the global step modulo 8.
        const std::array<const std::array<juce::Image, 8>*, 3> images { &Access::bottomSimmerFireImages (s),
                                                                        &Access::bottomMediumFireImages (s),
                                                                        &Access::bottomWideFireImages (s) };
        const char* names[] { "simmer", "medium", "wide" };
        // Layers keep the order simmer, medium, wide, and layers not in use are left out. Every
        // fire layer is expected at medium quality.
        for (size_t i = 0; i < 3; ++i)
            if (layers.placements[i].inUse)
                result.push_back ({ names[i], (*images[i])[fireStep], layers.placements[i].transform,
                                    juce::Graphics::mediumResamplingQuality });
        return result;
    }

    // Finds the named family and expects the given image at the step, placed by that family's
    // transform for the same step.
    template <typename Images>
    Expected loop (const char* what, const pv::PlatformCharacterScene& s, const std::string& family, const Images& images, size_t step)
    {
        for (const auto& f : Access::families (s))
            if (f.name == family)
                return { what, images[step], f.transform (step) };
        // No family of that name gives an empty image, which the validity check in expectPainted
        // reports.
        return { what, {}, {} };
    }

    // Takes the first list by value and appends the second to it, so the callers' lists are left
    // unchanged.
    std::vector<Expected> joined (std::vector<Expected> a, const std::vector<Expected>& b)
    {
        a.insert (a.end(), b.begin(), b.end());
        return a;
    }

    // Returns an empty list when no frame set has the name.
    std::vector<juce::Image> framesOf (const pv::PlatformCharacterScene& s, const std::string& name)
    {
        for (const auto& f : Access::frameImages (s))
            if (f.name == name)
                return f.images;
        return {};
    }
} // namespace

// At saturation 7 all four characters burn. The five attachment fires are drawn first, then the
// four burning loops, then the platform, then the bottom fire.
TEST (ScenePainting, EveryoneBurningDrawsTheFiveFiresFirst)
{
    // Tilt 0, saturation 7, mix 100.
    auto scene = stagetest::makeScene (0.0, 7.0, 100.0);
    const size_t g = 6; // the fires three steps ahead wrap round to step 1
    Access::setGlobalStep (*scene, g);
    const auto& s = *scene;
    // The bass drum, tambourine and both cymbal fires all draw from this one fire atlas, at
    // different steps.
    const auto& fire = Access::mainBodyFireImages (s);

    // With g = 6 the headstock fire shows small image 1 (6 % 5). Each burning loop uses the step
    // modulo its own length, which is 6 in every case here. The burning families draw frames from
    // sets with other names, such as "bass drum panic" and "korvane".
    expectPainted (*scene, joined ({
        { "bass drum fire", fire[6], Access::bodyFireTransform (s, 0) },
        { "tambourine fire", fire[1], Access::bodyFireTransform (s, 2) },
        { "headstock fire", Access::smallAttachmentFireImages (s)[g % 5], Access::headstockFireTransform (s) },
        { "cymbal left fire", fire[6], Access::cymbalFireTransform (s, 0) },
        { "cymbal right fire", fire[1], Access::cymbalFireTransform (s, 1) },
        loop ("bass drum", s, "bass drum burning", framesOf (s, "bass drum panic"), g % 10),
        loop ("bass guitar", s, "bass guitar burning", framesOf (s, "bass guitar panic"), g % 8),
        loop ("tambourine", s, "tambourine burning", framesOf (s, "korvane"), g % 11),
        loop ("cymbal", s, "cymbal burning", framesOf (s, "cymbal panic"), g % 12),
        platform (s),
    }, bottomFire (s, g % 8)));
}

// At saturation 4.5 the characters are nervous and have no attachment fires. The bass drum is
// drawn after the platform, so it covers it.
TEST (ScenePainting, ANervousBassDrumStandsInFrontOfThePlatform)
{
    auto scene = stagetest::makeScene (0.0, 4.5, 100.0);
    const size_t g = 7;
    Access::setGlobalStep (*scene, g);
    const auto& s = *scene;

    // With g = 7 the loops show steps 3, 7, 1 and 7 (7 % 4, 7 % 8, 7 % 6, 7 % 9).
    expectPainted (*scene, joined ({
        loop ("bass guitar", s, "bass guitar nervous", framesOf (s, "bass guitar nervous"), g % 4),
        loop ("tambourine", s, "tambourine nervous", framesOf (s, "tambourine nervous"), g % 8),
        loop ("cymbal", s, "cymbal nervous", framesOf (s, "cymbal nervous"), g % 6),
        platform (s),
        loop ("bass drum", s, "bass drum nervous", framesOf (s, "bass drum nervous"), g % 9),
    }, bottomFire (s, g % 8)));
    // Saturation 4.5 lies between 2.5 and 4.8, so the bottom fire has two layers.
    EXPECT_EQ (bottomFire (s, 0).size(), 2u);
}

// Each threshold is tested at its exact value and at the next float above it. This pins the rule
// to strictly greater than, so 2.5 itself still gives one layer.
TEST (ScenePainting, TheBottomFireGrowsALayerAbove2_5AndAnotherAbove4_8)
{
    struct Case { float saturation; size_t layers; };
    for (auto c : { Case { 0.0f, 1 }, Case { 2.5f, 1 }, Case { std::nextafter (2.5f, 10.0f), 2 }, Case { 4.8f, 2 },
                    Case { std::nextafter (4.8f, 10.0f), 3 }, Case { 10.0f, 3 } })
    {
        SCOPED_TRACE (c.saturation);
        auto scene = stagetest::makeScene (0.0, (double) c.saturation, 100.0);
        const auto& s = *scene;
        const auto fire = bottomFire (s, 0);
        EXPECT_EQ (fire.size(), c.layers);

        // Whatever else is drawn, the last c.layers images are fire at medium quality and all
        // earlier ones are at high quality. With 3 layers and 9 images, for example, indices 6 to
        // 8 are medium.
        const auto drawn = recordPaint (*scene);
        ASSERT_GE (drawn.size(), c.layers);
        for (size_t i = 0; i < drawn.size(); ++i)
            EXPECT_EQ (drawn[i].quality, i + c.layers < drawn.size() ? juce::Graphics::highResamplingQuality
                                                                     : juce::Graphics::mediumResamplingQuality);
        // Only the all-calm cases are checked in full, with each idle loop at its first step
        // except the tambourine's happy loop at step 3.
        if (c.saturation <= 2.5f)
            expectPainted (*scene, joined ({
                loop ("bass drum", s, "bass drum idle", framesOf (s, "bass drum idle"), 0),
                loop ("bass guitar", s, "bass guitar idle", framesOf (s, "bass guitar idle"), 0),
                loop ("tambourine", s, "tambourine happy", framesOf (s, "tambourine happy"), 3),
                loop ("cymbal", s, "cymbal idle", framesOf (s, "cymbal idle"), 0),
                platform (s),
            }, fire));
    }
}

// A special replaces its character's loop at that character's place in the drawing order. Here
// character 1 plays at step 9 and character 3 at step 30.
TEST (ScenePainting, APlayingSpecialTakesItsCharactersPlace)
{
    auto scene = stagetest::makeScene (0.0, 1.0, 100.0);
    Access::startException (*scene, 1, 9);
    Access::startException (*scene, 3, 30); // past its end: its last drawing
    const auto& s = *scene;

    // The bow's expectation uses step 12, its last step, and the checks below show that step 30
    // yields the bow's first frame.
    expectPainted (*scene, joined ({
        loop ("bass drum", s, "bass drum idle", framesOf (s, "bass drum idle"), 0),
        { "slap solo", Access::exceptionImage (s, 1, 9), Access::exceptionTransform (s, 1, 9) },
        loop ("tambourine", s, "tambourine happy", framesOf (s, "tambourine happy"), 3),
        { "bow", Access::exceptionImage (s, 3, 12), Access::exceptionTransform (s, 3, 12) },
        platform (s),
    }, bottomFire (s, 0)));

    // The slap solo's step goes through its drawing table, so step 9 shows the drawing the table
    // lists for 9, not necessarily frame 9.
    EXPECT_EQ (Access::exceptionImage (s, 1, 9).getPixelData(),
               framesOf (s, "bass guitar slap solo")[pv::bassGuitarSlapSoloDrawingForStep[9]].getPixelData());
    EXPECT_EQ (Access::exceptionImage (s, 3, 30).getPixelData(), framesOf (s, "cymbal bow")[0].getPixelData());
}

namespace
{
    // Paints into a real ARGB image that starts fully transparent, so any pixel with alpha above 0
    // was painted.
    juce::Image paintedPixels (pv::PlatformCharacterScene& scene)
    {
        scene.setSize (width, height);
        juce::Image canvas (juce::Image::ARGB, width, height, true);
        juce::Graphics g (canvas);
        scene.paint (g);
        return canvas;
    }

    // Walks the first image's area and counts pixels whose colours are not exactly equal.
    int differingPixels (const juce::Image& a, const juce::Image& b)
    {
        int count = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return count;
    }
} // namespace

TEST (ScenePainting, UnderAFullCoverNothingShowsInsideTheWindow)
{
    // The pixels wholly inside the window: its edge pixels share their area with the canvas around it.
    const auto window = pv::stageWindow.transformedBy (juce::AffineTransform::scale ((float) width / 1448.0f))
                            .getSmallestIntegerContainer()
                            .reduced (1);

    // Mix 100 must show plenty inside the window (over 10000 pixels with some alpha). Mix 0 must
    // leave every inner pixel fully transparent.
    for (double mix : { 100.0, 0.0 })
    {
        auto scene = stagetest::makeScene (0.0, 7.0, mix);
        const auto pixels = paintedPixels (*scene);
        int seen = 0;
        for (int y = window.getY(); y < window.getBottom(); ++y)
            for (int x = window.getX(); x < window.getRight(); ++x)
                seen += pixels.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

        if (mix > 0.0)
            EXPECT_GT (seen, 10000);
        else
            EXPECT_EQ (seen, 0);
    }
}

// Tilt 9 must paint exactly as the end value 4.5, and NaN exactly as 0. The third check, a large
// difference between 4.5 and 0, shows the first two are not equal only because tilt has no effect.
TEST (ScenePainting, ATiltBeyondTheEndsPaintsAsTheEndAndOneThatIsNotANumberAsLevel)
{
    // Each call builds and paints a fresh scene, so no state carries between the compared
    // pictures.
    const auto paintedFor = [] (double tilt) { return paintedPixels (*stagetest::makeScene (tilt, 5.0, 100.0)); };
    EXPECT_EQ (differingPixels (paintedFor (9.0), paintedFor (4.5)), 0);
    EXPECT_EQ (differingPixels (paintedFor (std::nan ("")), paintedFor (0.0)), 0);
    EXPECT_GT (differingPixels (paintedFor (4.5), paintedFor (0.0)), 1000);
}

TEST (ScenePainting, TheBottomFireStaysInsideTheStageWindow)
{
    // The three fire atlases opaque in a colour of their own, so that every pixel of the fire
    // shows and can be told from the rest of the stage; each layer spans 32 units beyond either
    // side of the canvas and the lowest reaches below the window.
    const juce::Colour fireColour { 0xffff00ffu };
    // Indices 8 to 10 are the three fire atlases. Each keeps its atlas's size, so the fire's cells
    // and placement are unchanged and only the colour differs.
    auto images = stagetest::stageImages();
    for (const size_t atlas : { 8, 9, 10 })
    {
        juce::Image flat (juce::Image::ARGB, images[atlas].getWidth(), images[atlas].getHeight(), false);
        flat.clear (flat.getBounds(), fireColour);
        images[atlas] = flat;
    }

    // Pixels wholly inside the window, and those that share their area with the canvas around it.
    const auto window = pv::stageWindow.transformedBy (juce::AffineTransform::scale ((float) width / 1448.0f));
    const auto inside = window.getSmallestIntegerContainer().reduced (1);
    const auto touched = window.getSmallestIntegerContainer();

    // Both tilt extremes, where the window's lower part sits lowest on one side.
    for (const double tilt : { -4.5, 4.5 })
    {
        SCOPED_TRACE (testing::Message() << "tilt " << tilt);
        auto scene = stagetest::makeScene (images, tilt, 10.0, 100.0);
        const auto pixels = paintedPixels (*scene);

        int fireOutside = 0, fireInside = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                // Exact colour equality counts only fully painted fire pixels; pixels blended at
                // an edge do not count.
                const bool isFire = pixels.getPixelAt (x, y) == fireColour;
                fireOutside += isFire && ! touched.contains (x, y) ? 1 : 0;
                fireInside += isFire && inside.contains (x, y) ? 1 : 0;
            }

        EXPECT_EQ (fireOutside, 0);
        EXPECT_GT (fireInside, 100000) << "the fire fills the window's lower part at saturation 10";
    }
}
