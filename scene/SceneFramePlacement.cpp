// Stand-in bodies; replaced as the stage is built.
#include "scene/PlatformCharacterScene.h"

namespace panicplatformview
{

namespace
{
    size_t clampedCharacter (size_t character) noexcept { return character > 3 ? 3 : character; }
} // namespace

juce::AffineTransform PlatformCharacterScene::assemblyRotation() const
{
    return {};
}

juce::AffineTransform PlatformCharacterScene::animationFrameTransform (size_t) const
{
    return {};
}

juce::Rectangle<float> PlatformCharacterScene::animationFrameBounds (size_t) const
{
    return {};
}

juce::AffineTransform PlatformCharacterScene::backflipAnimationFrameTransform (size_t) const
{
    return {};
}

juce::Rectangle<float> PlatformCharacterScene::backflipAnimationFrameBounds (size_t) const
{
    return {};
}

juce::AffineTransform PlatformCharacterScene::nervousAnimationFrameTransform (size_t) const
{
    return {};
}

juce::Rectangle<float> PlatformCharacterScene::nervousAnimationFrameBounds (size_t) const
{
    return {};
}

juce::AffineTransform PlatformCharacterScene::happyAnimationFrameTransform (size_t) const
{
    return {};
}

juce::Rectangle<float> PlatformCharacterScene::happyAnimationFrameBounds (size_t) const
{
    return {};
}

juce::AffineTransform PlatformCharacterScene::bassDrumAnimationFrameTransform (size_t) const
{
    return {};
}

juce::Rectangle<float> PlatformCharacterScene::bassDrumAnimationFrameBounds (size_t) const
{
    return {};
}

juce::AffineTransform PlatformCharacterScene::bassDrumNervousAnimationFrameTransform (size_t) const
{
    return {};
}

juce::Rectangle<float> PlatformCharacterScene::bassDrumNervousAnimationFrameBounds (size_t) const
{
    return {};
}

juce::AffineTransform PlatformCharacterScene::bassDrumIdleAnimationFrameTransform (size_t) const
{
    return {};
}

juce::Rectangle<float> PlatformCharacterScene::bassDrumIdleAnimationFrameBounds (size_t) const
{
    return {};
}

juce::AffineTransform PlatformCharacterScene::bassGuitarAnimationFrameTransform (size_t) const
{
    return {};
}

juce::Rectangle<float> PlatformCharacterScene::bassGuitarAnimationFrameBounds (size_t) const
{
    return {};
}

juce::AffineTransform PlatformCharacterScene::bassGuitarNervousAnimationFrameTransform (size_t) const
{
    return {};
}

juce::Rectangle<float> PlatformCharacterScene::bassGuitarNervousAnimationFrameBounds (size_t) const
{
    return {};
}

juce::AffineTransform PlatformCharacterScene::guitarSoloAnimationStepTransform (size_t) const
{
    return {};
}

juce::Rectangle<float> PlatformCharacterScene::guitarSoloAnimationStepBounds (size_t) const
{
    return {};
}

juce::AffineTransform PlatformCharacterScene::bassGuitarIdleAnimationFrameTransform (size_t) const
{
    return {};
}

juce::Rectangle<float> PlatformCharacterScene::bassGuitarIdleAnimationFrameBounds (size_t) const
{
    return {};
}

juce::AffineTransform PlatformCharacterScene::cymbalAnimationFrameTransform (size_t) const
{
    return {};
}

juce::Rectangle<float> PlatformCharacterScene::cymbalAnimationFrameBounds (size_t) const
{
    return {};
}

juce::AffineTransform PlatformCharacterScene::cymbalNervousAnimationFrameTransform (size_t) const
{
    return {};
}

juce::Rectangle<float> PlatformCharacterScene::cymbalNervousAnimationFrameBounds (size_t) const
{
    return {};
}

juce::AffineTransform PlatformCharacterScene::cymbalIdleAnimationFrameTransform (size_t) const
{
    return {};
}

juce::Rectangle<float> PlatformCharacterScene::cymbalIdleAnimationFrameBounds (size_t) const
{
    return {};
}

const PlatformCharacterScene::FramePlacement& PlatformCharacterScene::exceptionAnimationPlacement (size_t character) const
{
    switch (character)
    {
        case 0: return bassDrumNailBlowPlacement;
        case 1: return bassGuitarSlapSoloPlacement;
        case 2: return tambourineBackflipPlacement;
        default: return cymbalBowPlacement;
    }
}

juce::Image PlatformCharacterScene::exceptionAnimationStepImage (size_t, size_t) const
{
    return {};
}

juce::AffineTransform PlatformCharacterScene::exceptionAnimationStepTransform (size_t, size_t) const
{
    return {};
}

juce::Rectangle<float> PlatformCharacterScene::exceptionAnimationStepBounds (size_t, size_t) const
{
    return {};
}

juce::AffineTransform PlatformCharacterScene::bodyFireTransform (size_t) const
{
    return {};
}

juce::Rectangle<float> PlatformCharacterScene::bodyFireBounds (size_t) const
{
    return {};
}

juce::AffineTransform PlatformCharacterScene::headstockFireTransform() const
{
    return {};
}

juce::Rectangle<float> PlatformCharacterScene::headstockFireBounds() const
{
    return {};
}

juce::AffineTransform PlatformCharacterScene::cymbalFireTransform (size_t) const
{
    return {};
}

juce::Rectangle<float> PlatformCharacterScene::cymbalFireBounds (size_t) const
{
    return {};
}

juce::AffineTransform PlatformCharacterScene::beamTransform() const
{
    return {};
}

juce::Rectangle<float> PlatformCharacterScene::registeredBeamBounds() const
{
    return {};
}

juce::Rectangle<float> PlatformCharacterScene::characterBounds (size_t) const
{
    return {};
}

juce::Rectangle<float> PlatformCharacterScene::characterVisualBounds (size_t) const
{
    return {};
}

juce::Rectangle<float> PlatformCharacterScene::sceneDesignBounds() const
{
    return {};
}

juce::AffineTransform PlatformCharacterScene::designToComponent() const
{
    return juce::AffineTransform::scale ((float) getWidth() / 1448.0f, (float) getHeight() / 1086.0f);
}

juce::Rectangle<int> PlatformCharacterScene::pixelBounds (juce::Rectangle<float>) const
{
    return {};
}

void PlatformCharacterScene::requestUnderlyingRepaint (juce::Rectangle<float>) {}

const CharacterSourceDefinition& PlatformCharacterScene::characterSource (size_t character) const
{
    return characterLayers[clampedCharacter (character)].source;
}

juce::Image PlatformCharacterScene::characterImage (size_t character) const
{
    return characterLayers[clampedCharacter (character)].neutralImage;
}

juce::Point<float> PlatformCharacterScene::characterSupport (size_t character) const
{
    return characterLayers[clampedCharacter (character)].support;
}

juce::Point<float> PlatformCharacterScene::characterAnchorWorld (size_t character) const
{
    return characterLayers[clampedCharacter (character)].anchorWorld;
}

juce::AffineTransform PlatformCharacterScene::characterTransform (size_t character) const
{
    return characterLayers[clampedCharacter (character)].transform;
}

juce::AffineTransform PlatformCharacterScene::neutralCharacterTransform (size_t character) const
{
    return characterLayers[clampedCharacter (character)].neutralTransform;
}

juce::AffineTransform PlatformCharacterScene::staticCharacterTransform (size_t) const
{
    return {};
}

} // namespace panicplatformview
