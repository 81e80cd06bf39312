#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's look-and-feel: every control of the editor and of its details pane draws through
// it, in the Fun palette (ink on paper) or the Serious palette (light ink on dark metal).
class KorvaneLookAndFeel : public juce::LookAndFeel_V4
{
public:
    KorvaneLookAndFeel();
    ~KorvaneLookAndFeel() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
    juce::Font getPopupMenuFont() override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // Switches the palette. The caller sends the look-and-feel change that repaints.
    void setSerious (bool shouldBeSerious);
    bool isSerious() const noexcept { return serious; }

    // The checkbox look of every toggle button except the Bypass toggle.
    void drawDetailsToggle (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down, bool focused);
    juce::Font getDetailsToggleFont (juce::ToggleButton&);

private:
    bool serious = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaneLookAndFeel)
};
