#pragma once

#include "editor/KorvaneEditor.h"
#include "harness/TemporaryConfigFolder.h"
#include "plugin/KorvaneProcessor.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <stdexcept>

// Shared by the editor's test files: the preferences folder, finding children, typing into a
// readout, and a processor with its editor.
namespace editortest
{
// The stored default is read from the preferences file once per process, from the location the
// environment names at that moment; so every test of this process shares one temporary
// configuration folder that is in place before the first processor exists.
inline testsupport::TemporaryConfigFolder& configFolder()
{
    static testsupport::TemporaryConfigFolder folder;
    return folder;
}

// The direct child of `parent` named `name` and of type Child; fails the test when there is none.
template <typename Child>
Child& child (juce::Component& parent, const juce::String& name)
{
    for (auto* c : parent.getChildren())
        if (c->getName() == name)
            if (auto* typed = dynamic_cast<Child*> (c))
                return *typed;
    ADD_FAILURE() << "no child " << name;
    throw std::runtime_error ("missing child");
}

// The first direct child of type Child; fails the test when there is none.
template <typename Child>
Child& childOfType (juce::Component& parent)
{
    for (auto* c : parent.getChildren())
        if (auto* typed = dynamic_cast<Child*> (c))
            return *typed;
    ADD_FAILURE() << "no child of the wanted type";
    throw std::runtime_error ("missing child");
}

// What a user does: double-click the readout, type, press Return. The key goes to the
// readout's text editor, which hands it on to the label through a posted message, as in a
// window. The text is set without a change message: off the desktop nothing has the keyboard
// focus, and the label would take that message for a loss of focus, which ends the edit before
// Return does.
inline void type (juce::Label& readout, const juce::String& text)
{
    readout.showEditor();
    auto* textEditor = readout.getCurrentTextEditor();
    ASSERT_NE (textEditor, nullptr);
    textEditor->setText (text, false);
    ASSERT_TRUE (textEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    testsupport::drainMessages();
    ASSERT_FALSE (readout.isBeingEdited()) << "Return ends the edit";
}

// Counts the gestures a host would record, per parameter index of the processor.
struct GestureCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }

    int totalBegins() const
    {
        int n = 0;
        for (const auto& [index, count] : begins)
            n += count;
        return n;
    }
    int totalEnds() const
    {
        int n = 0;
        for (const auto& [index, count] : ends)
            n += count;
        return n;
    }
    void clear()
    {
        begins.clear();
        ends.clear();
    }

    std::map<int, int> begins, ends;
};

// A processor (appearance Fun, default parameters) and its editor.
class EditorRig : public ::testing::Test
{
protected:
    EditorRig()
    {
        configFolder();
        KorvaneProcessor::setDefaultAppearance (0);
        processor = std::make_unique<KorvaneProcessor>();
        editor = std::make_unique<KorvaneEditor> (*processor);
    }

    ~EditorRig() override
    {
        editor.reset();
        processor.reset();
    }

    juce::Slider& dial (size_t k) { return child<juce::Slider> (*editor, dialNames[k]); }
    juce::Label& readout (size_t k) { return child<juce::Label> (*editor, dialNames[k] + " precise value"); }
    juce::ToggleButton& bypassButton() { return child<juce::ToggleButton> (*editor, "Bypass"); }
    juce::TextButton& detailsButton() { return child<juce::TextButton> (*editor, "Details"); }
    juce::Component& detailsPane() { return child<juce::Component> (*editor, "Details pane"); }

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor->valueTreeState.getParameter (id); }

    // A change from the host on the message thread, in the parameter's own unit.
    void setFromHost (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    void switchAppearance (int appearance)
    {
        processor->setAppearance (appearance);
        processor->dispatchPendingMessages();
    }

    inline static const juce::String dialNames[4] { "Saturation", "Tilt", "Output", "Mix" };

    std::unique_ptr<KorvaneProcessor> processor;
    std::unique_ptr<KorvaneEditor> editor;
};
} // namespace editortest
