// The stage's atlases are decoded when first needed. What it asks to have made ahead for its
// present states must be all that its next picture draws: anything missing would be decoded in
// the middle of a paint, on the thread the host's interface runs on.
#include "harness/StageImages.h"
#include "imaging/DeferredImage.h"
#include "tests/support/SceneTestAccess.h"

#include <gtest/gtest.h>

namespace pv = panicplatformview;
using Access = pv::SceneTestAccess;

namespace
{
// The catalogue's stage images, each behind a deferred image of its own.
stagetest::StageImages deferredStageImages()
{
    stagetest::StageImages images;
    for (size_t i = 0; i < images.size(); ++i)
    {
        const auto decoded = stagetest::stageImages()[i];
        images[i] = imaging::makeDeferredImage (decoded.getFormat(), decoded.getWidth(), decoded.getHeight(), [decoded] { return decoded; });
    }
    return images;
}
} // namespace

TEST (ScenePictures, WhatTheStageAsksAheadForItsStatesIsAllItsNextPictureDraws)
{
    const struct
    {
        const char* name;
        double tilt, saturation, mix;
        int special; // the character whose special plays, or -1
    } cases[] {
        { "calm", 0.0, 2.0, 100.0, -1 },
        { "nervous", 0.0, 5.5, 100.0, -1 },
        { "burning", 0.0, 9.0, 100.0, -1 },
        { "burning under the smoke cover", 0.0, 9.0, 50.0, -1 },
        { "all three states at once, leaning low", -4.5, 6.5, 100.0, -1 },
        { "all three states at once, leaning high", 4.5, 6.5, 20.0, -1 },
        { "full cover", 0.0, 10.0, 0.0, -1 },
        { "the bass drum's special", 0.0, 2.0, 100.0, 0 },
        { "the bass guitar's special", 0.0, 2.0, 100.0, 1 },
        { "the tambourine's special", 0.0, 2.0, 100.0, 2 },
        { "the cymbal's special", 0.0, 2.0, 100.0, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto scene = stagetest::makeScene (deferredStageImages(), c.tilt, c.saturation, c.mix);
        scene->setSize (900, 675);
        if (c.special >= 0)
            Access::startException (*scene, (size_t) c.special, 3);

        scene->preparePictures();
        imaging::waitForBackgroundPixels();
        const auto madeOnDemand = imaging::pixelsMadeOnDemand();

        juce::Image canvas (juce::Image::ARGB, 900, 675, true);
        {
            juce::Graphics g (canvas);
            scene->paint (g);
        }
        EXPECT_EQ (imaging::pixelsMadeOnDemand(), madeOnDemand);
        imaging::waitForBackgroundPixels();
    }
}
