#pragma once

// A Calderine processor's editor open in a host's window (HostWindowModel.h), made as a host
// makes it: the parameters and the appearance set on the processor, the editor from the
// processor's createEditorIfNeeded. The stage's clock is then in the caller's hands: it is shown
// at scene time 0, and whatever its first update drew at random or timed by the real clock (the
// smoke cover's starting frame, the puffs' and the specials' schedules) is fixed afterwards, so
// that the same steps paint the same pictures in every run.

#include "harness/HostWindowModel.h"
#include "plugin/KorvaneProcessor.h"
#include "plugin/PanicPlatformControls.h"
#include "scene/PlatformCharacterScene.h"

#include <array>
#include <memory>

namespace stagetest
{

/** What the host has set before it opens the window. */
struct WindowSettings
{
    int appearance = 0; // 0 Fun, 1 Serious
    double saturation = 2.0; // on the dial's 0 to 10 scale
    double tilt = 0.0;
    double mix = 100.0;
    double output = 0.0;
};

/** One of the Fun cases the window's cost is measured in and its pictures are compared in. */
struct FunCase
{
    const char* name;
    WindowSettings settings;
};

/** Calm, nervous, burning, and burning with the mix at 50 (the smoke cover shows and moves);
    tilt 0 and output 0 throughout. */
inline const std::array<FunCase, 4>& funCases()
{
    static const std::array<FunCase, 4> cases { {
        { "calm", { 0, 3.0, 0.0, 100.0, 0.0 } },
        { "nervous", { 0, 5.5, 0.0, 100.0, 0.0 } },
        { "burning", { 0, 9.0, 0.0, 100.0, 0.0 } },
        { "burning-mix-50", { 0, 9.0, 0.0, 50.0, 0.0 } },
    } };
    return cases;
}

/** A change from the host, in the parameter's own unit. */
inline void setFromHost (KorvaneProcessor& processor, const juce::String& id, double value)
{
    if (auto* parameter = processor.valueTreeState.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) value));
}

inline void applySettings (KorvaneProcessor& processor, const WindowSettings& settings)
{
    processor.setAppearance (settings.appearance);
    setFromHost (processor, "drive", panicplatformcontrols::driveForDisplayedSaturation (settings.saturation));
    setFromHost (processor, "tilt", settings.tilt);
    setFromHost (processor, "mix", settings.mix);
    setFromHost (processor, "output", settings.output);
}

/** The stage among the editor's children; null when there is none. */
inline panicplatformview::PlatformCharacterScene* stageOf (juce::Component& editor)
{
    for (auto* child : editor.getChildren())
        if (auto* stage = dynamic_cast<panicplatformview::PlatformCharacterScene*> (child))
            return stage;
    return nullptr;
}

class HostedEditor
{
public:
    /** Opens `processorToShow`'s editor, which must have none open; the processor must outlive this. */
    HostedEditor (KorvaneProcessor& processorToShow, const WindowSettings& settings, int width, int height,
                  juce::int64 seed)
        : processor (processorToShow)
    {
        applySettings (processor, settings);
        editor.reset (processor.createEditorIfNeeded());
        editor->setSize (width, height);
        stage = stageOf (*editor);

        if (stage != nullptr)
            stage->setSceneTime (0.0);

        window = std::make_unique<hostwindow::HostWindow> (*editor);

        if (stage != nullptr)
            fixWhatTheFirstUpdateDrew (seed);

        window->paintPending();
    }

    ~HostedEditor()
    {
        window.reset();
        editor.reset();
    }

    /** One update of the stage's clock at scene time `t`, then the paint of what was requested. */
    void step (double t)
    {
        if (stage != nullptr)
            stage->updateAnimationForElapsedMilliseconds (t);
        window->paintPending();
    }

    /** The whole window painted afresh. */
    juce::Image snapshot() const
    {
        juce::Image picture (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
        juce::Graphics g (picture);
        editor->paintEntireComponent (g, true);
        return picture;
    }

    KorvaneProcessor& processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<hostwindow::HostWindow> window;
    panicplatformview::PlatformCharacterScene* stage = nullptr;

private:
    void fixWhatTheFirstUpdateDrew (juce::int64 seed)
    {
        stage->seedRandoms (seed);

        auto& smoke = stage->smokeEffects;
        smoke.coverFrameOffset = 0;
        smoke.coverFrame = 0;
        smoke.puffs = {};
        smoke.puffScheduleStarted = false;
        smoke.nextPuffMilliseconds = -1.0;

        stage->suspendExceptionSchedule();
    }
};

} // namespace stagetest
