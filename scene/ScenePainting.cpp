// Stand-in bodies; replaced as the stage is built.
#include "scene/PlatformCharacterScene.h"

namespace panicplatformview
{

void PlatformCharacterScene::paint (juce::Graphics&) {}

} // namespace panicplatformview
