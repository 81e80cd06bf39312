// The areas the stage repaints by, gathered for pictures that outline them.
#include "scene/BottomFire.h"
#include "scene/PlatformCharacterScene.h"

namespace panicplatformview
{

// Builds one RepaintAreas from the scene's current state: the animated design area, the beam, the
// bottom fire at the displayed saturation, and for each character slot its figure bounds, drawn
// bounds and ignition flag.
PlatformCharacterScene::RepaintAreas PlatformCharacterScene::repaintAreas() const
{
    RepaintAreas areas;
    areas.animated = sceneDesignBounds();
    areas.beam = registeredBeamBounds();
    areas.bottomFire = bottomFireVisibleSceneBounds ((double) displayedSaturation);

    for (size_t i = 0; i < areas.characters.size(); ++i)
    {
        auto& character = areas.characters[i];
        character.figure = characterBounds (i);
        character.drawn = characterVisualBounds (i);
        character.burning = ignited[i];
        // Fire bounds are filled in only for a burning character; any other keeps the value it had
        // in the freshly made RepaintAreas.
        if (character.burning)
            character.fires = fireBounds (i);
    }

    return areas;
}

} // namespace panicplatformview
