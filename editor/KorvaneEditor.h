#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/PrescaledPictures.h"

#include <array>
#include <cstddef>
#include <memory>

class KorvaneProcessor;
class KorvaneLookAndFeel;
class KorvaneDetailsPane;
class KorvaneForegroundOverlay;
class SharedArtwork;

namespace panicplatformview
{
class PlatformCharacterScene;
}

// The plug-in's window: four dials with an editable readout under each, the Bypass toggle, the
// "DETAILS" button and the details pane, laid out in the 1448 x 1086 design space scaled to the
// window (4:3, 728 x 546 to 1448 x 1086, 900 x 675 at first). In the Fun appearance the controls
// sit on the painted stage, with the animated character scene and the foreground overlay between
// the backdrop and the controls; in the Serious appearance the scene and the overlay are hidden
// and the controls move onto the plain dial panel. The appearance follows the processor's.
// Dials, readouts and attachments are in the editor's order: 0 drive, 1 tilt, 2 output, 3 mix.
// Message thread only.
class KorvaneEditor : public juce::AudioProcessorEditor,
                      private juce::ChangeListener,
                      private juce::Label::Listener
{
public:
    explicit KorvaneEditor (KorvaneProcessor&);
    ~KorvaneEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    // Applies the appearance when the processor announces a change; ignores other broadcasters.
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // Reads the processor's appearance (only 1 is Serious) and restyles, shows, hides and lays
    // out everything for it.
    void applyAppearance();

    void setDetailsVisible (bool visible);
    void showDetails (bool show);

    // Writes the text of dial `index`'s value into its readout, unless the readout is being
    // edited (the typed text is left alone; an edit that ends without a commit shows the value
    // then).
    void updateReadout (size_t index);
    // Sets the parameter of dial `index` from the text typed into its readout, as one gesture,
    // when the text starts with a number; the readout then shows the dial's value again.
    void commitReadout (size_t index);

    bool isSerious() const noexcept { return serious; }

private:
    // The readouts' edits: the typed text is committed when the label reports it changed;
    // the start and end of each edit decide whether it changed anything.
    void labelTextChanged (juce::Label*) override;
    void editorShown (juce::Label*, juce::TextEditor&) override;
    void editorHidden (juce::Label*, juce::TextEditor&) override;
    // The index of `label` among the readouts, or the readouts' count when it is none of them.
    size_t readoutIndex (const juce::Label*) const;

    void layOutDial (size_t index, float scale);
    void readoutEditStarted (size_t index);
    // Called as the edit's text editor goes, with that editor: the label may take its text
    // before this call (Return, focus loss) or after it (an edit closed by code).
    void readoutEditEnded (size_t index, juce::TextEditor& outgoingEditor);
    void onDialValueChanged (size_t index);
    void repaintSmokeCover();
    void closeDetails();

    KorvaneProcessor& processorRef;
    // Declared before everything that draws it, so that it is let go of last.
    std::shared_ptr<const SharedArtwork> sharedArtwork;
    juce::Image background;
    juce::Image bypassCleanPlate;
    juce::Image bypassPlate;
    juce::Image seriousBackground;
    juce::Image headerByline;
    // The Fun surface as painted at the window's size (empty in Serious).
    PrescaledPictures funSurface;
    bool serious = false;
    std::unique_ptr<panicplatformview::PlatformCharacterScene> scene;
    // Declared after the scene, whose smoke effects it reads, so that it goes first.
    std::unique_ptr<KorvaneForegroundOverlay> foregroundOverlay;
    std::unique_ptr<KorvaneLookAndFeel> lookAndFeel;
    std::array<juce::Slider, 4> dials;
    std::array<juce::Label, 4> readouts;
    // What each readout showed when its current edit began.
    std::array<juce::String, 4> textsBeforeEdit;
    juce::ToggleButton bypassButton { "Bypass" };
    juce::TextButton detailsButton { "DETAILS" };
    std::unique_ptr<KorvaneDetailsPane> detailsPane;
    juce::TooltipWindow tooltipWindow { this, 600 };
    // Declared after the controls they bind, so that they let go of them first.
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, 4> sliderAttachments;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaneEditor)
};
