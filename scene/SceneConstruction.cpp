// Stand-in bodies; replaced as the stage is built.
#include "scene/PlatformCharacterScene.h"

#include <cmath>

namespace panicplatformview
{

PlatformCharacterScene::PlatformCharacterScene (juce::Image referencePlatform,
                                                juce::Image foreground,
                                                juce::Image korvaneAtlasImage,
                                                juce::Image bassDrumPanicAtlasImage,
                                                juce::Image mainBodyFireAtlasImage,
                                                juce::Image bassGuitarPanicAtlasImage,
                                                juce::Image smallAttachmentFireAtlasImage,
                                                juce::Image cymbalPanicAtlasImage,
                                                juce::Image bottomWideFireAtlasImage,
                                                juce::Image bottomSimmerFireAtlasImage,
                                                juce::Image bottomMediumFireAtlasImage,
                                                juce::Image tambourineHappyAtlasImage,
                                                juce::Image bassDrumIdleAtlasImage,
                                                juce::Image bassGuitarIdleAtlasImage,
                                                juce::Image cymbalIdleAtlasImage,
                                                juce::Image tambourineNervousAtlasImage,
                                                juce::Image bassDrumNervousAtlasImage,
                                                juce::Image bassGuitarNervousAtlasImage,
                                                juce::Image cymbalNervousAtlasImage,
                                                juce::Image tambourineBackflipAtlasImage,
                                                juce::Image bassGuitarSlapSoloAtlasImage,
                                                juce::Image bassDrumNailBlowAtlasImage,
                                                juce::Image cymbalBowAtlasImage,
                                                juce::Image smokeCoverAtlasImage,
                                                juce::Image smokePuffImage,
                                                double tiltToUse,
                                                double displayedSaturationToUse,
                                                double mixPercent)
    : juce::ComponentMovementWatcher (this),
      platformImage (std::move (referencePlatform)),
      foregroundImage (std::move (foreground)),
      korvaneAtlas (std::move (korvaneAtlasImage)),
      bassDrumPanicAtlas (std::move (bassDrumPanicAtlasImage)),
      mainBodyFireAtlas (std::move (mainBodyFireAtlasImage)),
      tambourineHappyAtlas (std::move (tambourineHappyAtlasImage)),
      bassDrumIdleAtlas (std::move (bassDrumIdleAtlasImage)),
      bassGuitarIdleAtlas (std::move (bassGuitarIdleAtlasImage)),
      cymbalIdleAtlas (std::move (cymbalIdleAtlasImage)),
      tambourineNervousAtlas (std::move (tambourineNervousAtlasImage)),
      bassDrumNervousAtlas (std::move (bassDrumNervousAtlasImage)),
      bassGuitarNervousAtlas (std::move (bassGuitarNervousAtlasImage)),
      cymbalNervousAtlas (std::move (cymbalNervousAtlasImage)),
      tambourineBackflipAtlas (std::move (tambourineBackflipAtlasImage)),
      bassGuitarSlapSoloAtlas (std::move (bassGuitarSlapSoloAtlasImage)),
      bassDrumNailBlowAtlas (std::move (bassDrumNailBlowAtlasImage)),
      cymbalBowAtlas (std::move (cymbalBowAtlasImage)),
      bassGuitarPanicAtlas (std::move (bassGuitarPanicAtlasImage)),
      smallAttachmentFireAtlas (std::move (smallAttachmentFireAtlasImage)),
      cymbalPanicAtlas (std::move (cymbalPanicAtlasImage)),
      bottomWideFireAtlas (std::move (bottomWideFireAtlasImage)),
      bottomSimmerFireAtlas (std::move (bottomSimmerFireAtlasImage)),
      bottomMediumFireAtlas (std::move (bottomMediumFireAtlasImage)),
      startMilliseconds (juce::Time::getMillisecondCounterHiRes()),
      tilt (tiltToUse),
      displayedSaturation (std::isfinite (displayedSaturationToUse)
                               ? (float) juce::jlimit (0.0, 10.0, displayedSaturationToUse)
                               : 2.0f),
      smokeEffects (std::move (smokeCoverAtlasImage), std::move (smokePuffImage))
{
    setName ("Platform and korvane preview");
    setOpaque (false);
    setInterceptsMouseClicks (false, false);

    platformBounds = platformImage.getBounds();

    smokeEffects.coverAmount = std::isfinite (mixPercent)
                                   ? (float) juce::jlimit (0.0, 1.0, 1.0 - mixPercent / 100.0)
                                   : 0.0f;
    smokeEffects.setDisplayedSaturation ((double) displayedSaturation);

    idleStates[1].idleStepOffset = 0;
    idleStates[2].idleStepOffset = 3;
}

PlatformCharacterScene::~PlatformCharacterScene()
{
    stopTimer();
}

double PlatformCharacterScene::angleForTilt (double)
{
    return 0.0;
}

juce::AffineTransform PlatformCharacterScene::sourceRegistration()
{
    return sourceRegistrationTransform();
}

void PlatformCharacterScene::updateGeometry()
{
    geometryDirty = false;
}

double PlatformCharacterScene::neutralSurfaceHeightAt (double x, bool& inside) const
{
    return surfaceHeightAt (surfacePoints, x, inside);
}

void PlatformCharacterScene::placeNeutralCharacters() {}

} // namespace panicplatformview
