// Stand-in bodies; replaced as the stage is built.
#include "scene/PlatformCharacterScene.h"

namespace panicplatformview
{

void PlatformCharacterScene::timerCallback()
{
    stopTimer();
}

void PlatformCharacterScene::componentMovedOrResized (bool, bool) {}

void PlatformCharacterScene::componentPeerChanged()
{
    updateAnimationActivity();
}

void PlatformCharacterScene::componentVisibilityChanged()
{
    updateAnimationActivity();
}

void PlatformCharacterScene::updateAnimationActivity() {}

void PlatformCharacterScene::updateAnimationForElapsedMilliseconds (double) {}

int PlatformCharacterScene::nextAnimationIntervalMilliseconds (double) const
{
    return 84;
}

} // namespace panicplatformview
