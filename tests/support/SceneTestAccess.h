#pragma once

// Tests reach the stage's private members through this one friend of PlatformCharacterScene
// and SmokeEffects; accessors are added here as the tests need them.

#include "scene/PlatformCharacterScene.h"
#include "scene/SmokeEffects.h"

namespace panicplatformview
{

struct SceneTestAccess
{
    static juce::Rectangle<int> pendingRepaint (const PlatformCharacterScene& scene) { return scene.pendingRepaint; }
    static double tilt (const PlatformCharacterScene& scene) { return scene.tilt; }
    static float displayedSaturation (const PlatformCharacterScene& scene) { return scene.displayedSaturation; }
    static bool geometryDirty (const PlatformCharacterScene& scene) { return scene.geometryDirty; }
};

} // namespace panicplatformview
