// The scene's images by file name: the platform, the foreground figures, the character
// atlases, the fires and the smoke.
#include "artwork/generator/SceneArt.h"
#include "artwork/generator/scene/SceneDrawing.h"

namespace artgen
{

juce::Image drawSceneImage (const juce::String& fileName, int width, int height, bool hasAlpha)
{
    if (width <= 0 || height <= 0)
        return {};

    if (fileName == "reference-platform.png")
        return scene::drawReferencePlatform (width, height);
    if (fileName == "foreground.png")
        return scene::drawForeground (width, height);
    if (fileName.startsWith ("smoke_"))
        return scene::drawSmokeImage (fileName, width, height, hasAlpha);
    if (auto fire = scene::drawFireAtlas (fileName, width, height); fire.isValid())
        return fire;
    return scene::drawCharacterAtlas (fileName, width, height);
}

} // namespace artgen
