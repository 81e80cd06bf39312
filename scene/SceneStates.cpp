// Stand-in bodies; replaced as the stage is built.
#include "scene/PlatformCharacterScene.h"

namespace panicplatformview
{

void PlatformCharacterScene::updateIgnitionStates() {}

const AnimationClip& PlatformCharacterScene::idleClip (size_t character)
{
    return character < idleClips.size() ? *idleClips[character] : cymbalIdleClip;
}

const AnimationClip& PlatformCharacterScene::exceptionClip (size_t character)
{
    return character < exceptionClips.size() ? *exceptionClips[character] : cymbalBowClip;
}

bool PlatformCharacterScene::exceptionEligible (size_t) const
{
    return false;
}

size_t PlatformCharacterScene::displayedIdleStep (size_t) const
{
    return 0;
}

size_t PlatformCharacterScene::idleStepForElapsedMilliseconds (size_t, double) const
{
    return 0;
}

void PlatformCharacterScene::cancelException (size_t) {}

void PlatformCharacterScene::suspendExceptionSchedule() {}

void PlatformCharacterScene::updateExceptionsForElapsedMilliseconds (double) {}

} // namespace panicplatformview
