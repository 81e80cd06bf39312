#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class KorvaneProcessor;

// The pane the "DETAILS" button opens over the editor: the anti-aliasing quality (bound to the
// "quality" parameter), the instance's appearance, whether that appearance is the default for
// new instances, and a Close button. It lays itself out and paints in a 576 x 700 design space
// scaled to whatever bounds the editor gives it. Message thread only.
class KorvaneDetailsPane : public juce::Component
{
public:
    // `panel` is the Serious panel artwork; without it the pane decodes its own.
    KorvaneDetailsPane (KorvaneProcessor& processor, std::function<void()> onClose, std::function<void()> onAppearanceChanged,
                        juce::Image panel = {});
    ~KorvaneDetailsPane() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Re-reads the appearance and the stored default from the processor and shows them,
    // without running any of the pane's own handlers.
    void refreshAppearance();

    // The pane's height in design units; the editor sizes the pane from it.
    static constexpr int designHeight = 700;
    static constexpr int designWidth = 576;

private:
    void layoutContent();

    KorvaneProcessor& processor;
    std::function<void()> onAppearanceChanged;
    juce::Image panelImage;
    bool serious = false;
    juce::ComboBox qualityBox;
    juce::ComboBox appearanceBox;
    juce::ToggleButton makeDefaultToggle;
    // Declared after the boxes so that it stops watching before they go.
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> qualityAttachment;
    juce::TextButton closeButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaneDetailsPane)
};
