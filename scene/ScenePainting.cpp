#include "scene/PlatformCharacterScene.h"

#include "imaging/PaintedCopy.h"
#include "scene/BottomFire.h"

#include <algorithm>

namespace panicplatformview
{

namespace
{
    template <size_t N>
    const juce::Image& imageAt (const std::array<juce::Image, N>& images, size_t step) noexcept
    {
        return images[std::min (step, N - 1)];
    }

    const juce::Image& fireImageAt (const std::array<juce::Image, 8>& images, size_t step) noexcept
    {
        return images[step % images.size()];
    }
} // namespace

void PlatformCharacterScene::paint (juce::Graphics& g)
{
    if (geometryDirty)
        updateGeometry();

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const auto view = designToComponent();
    // Room for what one burning stage draws: about ten pictures of the stage's size.
    if (drawnFrames == nullptr || ! drawnFrames->isForSize (getWidth(), getHeight()))
        drawnFrames = imaging::sharedTransformedImageCache ("stage frames", getWidth(), getHeight(), 40.0);
    const auto component = getLocalBounds();
    const auto draw = [this, &g, &view, component] (const juce::Image& image, const juce::AffineTransform& t)
    {
        drawnFrames->draw (g, image, t.followedBy (view), juce::Graphics::highResamplingQuality, component);
    };
    // A fire follows its character's frame to any fraction of a pixel, so the same picture
    // seldom comes back at the same place: it is drawn through its transform every time.
    const auto drawFire = [&g, &view] (const juce::Image& image, const juce::AffineTransform& t)
    {
        g.drawImageTransformed (image, t.followedBy (view));
    };

    g.saveState();
    // Under a full cover only the canvas outside the stage window (and the exclusions) shows.
    if (smokeEffects.coverAmount >= 1.0f)
        g.reduceClipRegion (smokeEffects.uncoveredClip, view);

    if (! g.isClipEmpty())
    {
        // The fires burn behind their characters; the tambourine's and the cymbal's right fire
        // run three steps ahead of the others so that no two flicker alike.
        const auto& aheadFire = fireImageAt (mainBodyFireImages, fireStep + 3);
        if (ignited[0])
            drawFire (fireImageAt (mainBodyFireImages, fireStep), bodyFireTransform (0));
        if (ignited[2])
            drawFire (aheadFire, bodyFireTransform (2));
        if (ignited[1])
            drawFire (smallAttachmentFireImages[smallAttachmentFireStep % smallAttachmentFireImages.size()],
                      headstockFireTransform());
        if (ignited[3])
        {
            drawFire (fireImageAt (mainBodyFireImages, fireStep), cymbalFireTransform (0));
            drawFire (aheadFire, cymbalFireTransform (1));
        }

        for (size_t i = 0; i < 4; ++i)
        {
            const auto state = characterState (i);
            const auto& idle = idleStates[i];
            if (i == 0 && state == IgnitionState::nervous)
                continue; // it stands in front of the platform, drawn below

            if (ignited[i])
            {
                switch (i)
                {
                    case 0: draw (imageAt (bassDrumPanicImages, bassDrumPanicStep), bassDrumAnimationFrameTransform (bassDrumPanicStep)); break;
                    case 1: draw (imageAt (bassGuitarPanicImages, bassGuitarPanicStep), bassGuitarAnimationFrameTransform (bassGuitarPanicStep)); break;
                    case 2: draw (imageAt (korvaneImages, korvaneStep), animationFrameTransform (korvaneStep)); break;
                    default: draw (imageAt (cymbalPanicImages, cymbalPanicStep), cymbalAnimationFrameTransform (cymbalPanicStep)); break;
                }
            }
            else if (idle.exceptionPlaying)
            {
                draw (exceptionAnimationStepImage (i, idle.exceptionStep), exceptionAnimationStepTransform (i, idle.exceptionStep));
            }
            else if (state == IgnitionState::nervous)
            {
                switch (i)
                {
                    case 1: draw (imageAt (bassGuitarNervousImages, bassGuitarNervousStep), bassGuitarNervousAnimationFrameTransform (bassGuitarNervousStep)); break;
                    case 2: draw (imageAt (tambourineNervousImages, tambourineNervousStep), nervousAnimationFrameTransform (tambourineNervousStep)); break;
                    default: draw (imageAt (cymbalNervousImages, cymbalNervousStep), cymbalNervousAnimationFrameTransform (cymbalNervousStep)); break;
                }
            }
            else
            {
                switch (i)
                {
                    case 0: draw (imageAt (bassDrumIdleImages, bassDrumIdleStep), bassDrumIdleAnimationFrameTransform (bassDrumIdleStep)); break;
                    case 1: draw (imageAt (bassGuitarIdleImages, bassGuitarIdleStep), bassGuitarIdleAnimationFrameTransform (bassGuitarIdleStep)); break;
                    case 2: draw (imageAt (tambourineHappyImages, tambourineHappyStep), happyAnimationFrameTransform (tambourineHappyStep)); break;
                    default: draw (imageAt (cymbalIdleImages, cymbalIdleStep), cymbalIdleAnimationFrameTransform (cymbalIdleStep)); break;
                }
            }
        }

        draw (platformImage, juce::AffineTransform::translation ((float) platformBounds.getX(), (float) platformBounds.getY())
                                 .followedBy (platformTransform)
                                 .followedBy (assemblyRotation()));

        if (bassDrumState == IgnitionState::nervous)
            draw (imageAt (bassDrumNervousImages, bassDrumNervousStep), bassDrumNervousAnimationFrameTransform (bassDrumNervousStep));

        // The fire under the platform, inside the stage window; its large layers look the same
        // at medium quality and cost far less to draw.
        const auto layers = bottomFireLayersForSaturation ((double) displayedSaturation);
        const std::array<const std::array<juce::Image, 8>*, 3> layerImages { &bottomSimmerFireImages, &bottomMediumFireImages,
                                                                             &bottomWideFireImages };
        g.saveState();
        if (imaging::contextUsesCopies (g))
        {
            // The stage window scaled to the component is clipped to whole pixels, as the
            // renderer clips a rectangle given in design units.
            const auto fireWindow = bottomFireClipScene.toNearestInt().toFloat().transformedBy (view).getSmallestIntegerContainer();
            g.reduceClipRegion (fireWindow);
            for (size_t layer = 0; layer < layerImages.size(); ++layer)
                if (layers.placements[layer].inUse)
                    drawnFrames->draw (g, fireImageAt (*layerImages[layer], fireStep), layers.placements[layer].transform.followedBy (view),
                                      juce::Graphics::mediumResamplingQuality, fireWindow.getIntersection (component));
        }
        else
        {
            g.addTransform (view);
            g.reduceClipRegion (bottomFireClipScene.toNearestInt());
            g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
            for (size_t layer = 0; layer < layerImages.size(); ++layer)
                if (layers.placements[layer].inUse)
                    g.drawImageTransformed (fireImageAt (*layerImages[layer], fireStep), layers.placements[layer].transform);
        }
        g.restoreState();
    }

    g.restoreState();
    smokeEffects.paint (g, view);
    paintedSceneBounds = recordedSceneBounds;
    // Whatever the next states are, their pictures are ready by the time they come.
    requestEveryStatesPictures();
}

} // namespace panicplatformview
