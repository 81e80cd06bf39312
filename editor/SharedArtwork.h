#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

// The artwork the plug-in's windows draw, decoded from the compiled-in catalogue once per
// process, each image when first needed or ahead on worker threads, and shared, never copied,
// by every window of every instance, together with the Fun backdrop the editor composites from
// it. Whoever draws holds it through acquire(). When the last holder lets go on the message
// thread, the artwork is kept a few seconds longer, so that a window reopened soon after opens at
// once; then the pixels are freed and the freed memory is handed back to the system, so that a
// process whose windows are all closed does not keep the artwork. Nothing here may ever be drawn
// into: every window sees the same pixels.
class SharedArtwork
{
public:
    // The process's artwork; nothing is decoded until it is needed or prepared.
    static std::shared_ptr<const SharedArtwork> acquire();

    /** Has what opening a window in the given appearance reads made ahead on worker threads.
        The pixels are made when first needed in any case: this only makes the open quicker. */
    void prepare (bool serious) const;

    // The stage, in the order the scene takes them.
    juce::Image referencePlatform, foreground, korvaneAtlas, bassDrumPanicAtlas, mainBodyFireAtlas,
        bassGuitarPanicAtlas, smallAttachmentFireAtlas, cymbalPanicAtlas, bottomWideFireAtlas,
        bottomSimmerFireAtlas, bottomMediumFireAtlas, tambourineHappyAtlas, bassDrumIdleAtlas,
        bassGuitarIdleAtlas, cymbalIdleAtlas, tambourineNervousAtlas, bassDrumNervousAtlas,
        bassGuitarNervousAtlas, cymbalNervousAtlas, tambourineBackflipAtlas, bassGuitarSlapSoloAtlas,
        bassDrumNailBlowAtlas, cymbalBowAtlas, smokeCoverAtlas, smokePuff;

    // The window.
    juce::Image plainBackground;  // the Fun backdrop artwork as drawn
    juce::Image funBackdrop;      // the same with the editor's two patches composited in
    juce::Image bypassPlate;      // the bypass plate's area of funBackdrop
    juce::Image bypassCleanPlate; // the same area of the clean-plate artwork
    juce::Image referenceMockup;
    juce::Image seriousBackground;
    juce::Image headerByline;
    juce::Image detailsPanel;

private:
    SharedArtwork();

    JUCE_DECLARE_NON_COPYABLE (SharedArtwork)
};
