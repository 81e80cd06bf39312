/*
 * Tests the editor's behaviour apart from placement. It checks which appearance values count as
 * Serious and the colours and visibility that follow, how the editor follows the processor's
 * change messages and the pane's appearance box, and how the details pane opens, closes and stays
 * in front. It also checks readout texts, typing into a readout as one host gesture, how each
 * parameter reaches the scene, the tooltips and the drive dial's display scale, and destroying the
 * editor mid-edit. Parameters are moved with setFromHost, as a host would, and the scene's inner
 * state is read through SceneTestAccess.
 */
#include "editor/KorvaneForegroundOverlay.h"
#include "editor/KorvaneLookAndFeel.h"
#include "editor/KorvanePalette.h"
#include "scene/PlatformCharacterScene.h"
#include "tests/editor/EditorTestRig.h"
#include "tests/support/SceneTestAccess.h"

#include <vector>

using namespace editortest;
using namespace korvanepalette;
using panicplatformview::SceneTestAccess;

namespace
{
// Adds accessors for the scene, the overlay and the pane's close button. Each is found among the
// children on every call, so it follows the current editor even after the editor is replaced.
class Editor : public EditorRig
{
protected:
    panicplatformview::PlatformCharacterScene& scene() { return childOfType<panicplatformview::PlatformCharacterScene> (*editor); }
    KorvaneForegroundOverlay& overlay() { return childOfType<KorvaneForegroundOverlay> (*editor); }
    // Found by its name, "Close Details", among the pane's own children.
    juce::TextButton& paneCloseButton() { return child<juce::TextButton> (detailsPane(), "Close Details"); }
};

//==============================================================================
// Appearance

TEST_F (Editor, OnlyAppearanceOneIsSerious)
{
    // Pairs an appearance value with whether the editor must count it as Serious.
    struct Case
    {
        int appearance;
        bool serious;
    };
    // The values 2 and -1 both fall outside the two named appearances and must count as Fun. Value
    // 1 comes twice, so returning to Serious after a Fun value is also covered.
    for (const auto& c : { Case { 1, true }, Case { 0, false }, Case { 2, false }, Case { 1, true }, Case { -1, false } })
    {
        SCOPED_TRACE (c.appearance);
        // The value is stored directly and applyAppearance is called, so no change message is
        // involved.
        processor->appearance.store (c.appearance);
        editor->applyAppearance();

        EXPECT_EQ (editor->isSerious(), c.serious);
        auto* lf = dynamic_cast<KorvaneLookAndFeel*> (&editor->getLookAndFeel());
        // The colour checks below need the editor's look-and-feel to be KorvaneLookAndFeel; the
        // case stops here if it is not.
        ASSERT_NE (lf, nullptr);
        EXPECT_EQ (lf->isSerious(), c.serious);
        // In Serious the text-editor background is a fixed colour; in Fun it is the palette's
        // paper.
        EXPECT_EQ (lf->findColour (juce::TextEditor::backgroundColourId), c.serious ? juce::Colour (0xff242a2du) : paper);
        EXPECT_EQ (lf->findColour (juce::ComboBox::textColourId), c.serious ? seriousInk : ink);

        for (size_t k = 0; k < 4; ++k)
        {
            auto& label = readout (k);
            // Every readout must carry all four label colours of the current appearance, including
            // the colours used while editing.
            EXPECT_EQ (label.findColour (juce::Label::textColourId), c.serious ? seriousInk : ink);
            EXPECT_EQ (label.findColour (juce::Label::textWhenEditingColourId), c.serious ? seriousInk : ink);
            EXPECT_EQ (label.findColour (juce::Label::backgroundWhenEditingColourId), c.serious ? juce::Colour (0xff151a1cu) : paper);
            EXPECT_EQ (label.findColour (juce::Label::outlineWhenEditingColourId), c.serious ? seriousAmber : ink);
        }

        // Hidden in Serious, yet kept at the window's size so that Fun comes back as it was.
        EXPECT_EQ (scene().isVisible(), ! c.serious);
        EXPECT_EQ (overlay().isVisible(), ! c.serious);
        // The bounds stay unchanged when the scene and overlay are hidden.
        EXPECT_EQ (scene().getBounds(), editor->getLocalBounds());
        EXPECT_EQ (overlay().getBounds(), editor->getLocalBounds());
    }
}

TEST_F (Editor, FollowsTheProcessorsChangeMessagesAndIgnoresOthers)
{
    // setAppearance only queues a change message. The editor switches once dispatchPendingMessages
    // delivers it.
    processor->setAppearance (1);
    EXPECT_FALSE (editor->isSerious()); // delivered later, on the message thread
    processor->dispatchPendingMessages();
    EXPECT_TRUE (editor->isSerious());

    // The value is stored without broadcasting, so only a callback can make the editor read it.
    processor->appearance.store (0);
    juce::ChangeBroadcaster stranger;
    // A callback from any other broadcaster is ignored, and the stored 0 is not read.
    editor->changeListenerCallback (&stranger);
    EXPECT_TRUE (editor->isSerious());

    // A callback from the processor reads the stored 0, so the editor goes back to Fun.
    editor->changeListenerCallback (processor.get());
    EXPECT_FALSE (editor->isSerious());
}

TEST_F (Editor, ChoosingAnAppearanceInThePaneAppliesItAtOnce)
{
    auto& box = child<juce::ComboBox> (detailsPane(), "Appearance");
    // Id 2 must select appearance 1, because that is the only Serious value and isSerious turns
    // true at once.
    box.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_TRUE (editor->isSerious());
    // The box's change also queues the processor's message; applying the same appearance again
    // leaves everything as it is.
    processor->dispatchPendingMessages(); // applying again changes nothing
    EXPECT_TRUE (editor->isSerious());
    EXPECT_FALSE (scene().isVisible());
}

//==============================================================================
// Details pane

TEST_F (Editor, DetailsButtonShowsAndHidesThePane)
{
    EXPECT_FALSE (detailsPane().isVisible());

    // onClick is called directly, with no mouse event. Each call toggles both the pane and the
    // button state.
    detailsButton().onClick();
    EXPECT_TRUE (detailsPane().isVisible());
    EXPECT_TRUE (detailsButton().getToggleState());

    detailsButton().onClick();
    EXPECT_FALSE (detailsPane().isVisible());
    EXPECT_FALSE (detailsButton().getToggleState());
}

TEST_F (Editor, PanesCloseButtonHidesItAndDoesNothingWhenHidden)
{
    editor->showDetails (true);
    ASSERT_TRUE (detailsPane().isVisible());

    // The close button both hides the pane and clears the details button's toggle, keeping the two
    // in step.
    paneCloseButton().onClick();
    EXPECT_FALSE (detailsPane().isVisible());
    EXPECT_FALSE (detailsButton().getToggleState());

    // Clicking it while the pane is already hidden must not reopen the pane or toggle the button.
    paneCloseButton().onClick();
    EXPECT_FALSE (detailsPane().isVisible());
    EXPECT_FALSE (detailsButton().getToggleState());
}

TEST_F (Editor, PaneStaysOpenAndInFrontAcrossAppearanceChanges)
{
    // A child with a higher index is drawn later, so it lies in front. The pane must come after
    // the bypass and details buttons and after the last dial and readout.
    const auto paneInFront = [this] {
        const int pane = editor->getIndexOfChildComponent (&detailsPane());
        return pane > editor->getIndexOfChildComponent (&bypassButton()) && pane > editor->getIndexOfChildComponent (&detailsButton())
               && pane > editor->getIndexOfChildComponent (&dial (3)) && pane > editor->getIndexOfChildComponent (&readout (3));
    };
    editor->setDetailsVisible (true);
    // The appearance switch must leave the pane open and keep it last among these children.
    switchAppearance (1);
    EXPECT_TRUE (detailsPane().isVisible());
    EXPECT_TRUE (paneInFront());
    switchAppearance (0);
    EXPECT_TRUE (detailsPane().isVisible());
    EXPECT_TRUE (paneInFront());
}

//==============================================================================
// Readouts

TEST_F (Editor, ReadoutsShowTheParametersAtOpening)
{
    // Drive shows on its display scale, not in dB; mix shows with a percent sign.
    EXPECT_EQ (readout (0).getText(), "2.0");
    EXPECT_EQ (readout (1).getText(), "0.0");
    EXPECT_EQ (readout (2).getText(), "0.0");
    EXPECT_EQ (readout (3).getText(), "100.0%");
}

TEST_F (Editor, TypedReadoutsCommitAsOneGesture)
{
    // The typed minus built here must count as a negative sign: in the cases below, it followed by
    // 4.5 commits -4.5 on tilt.
    const juce::String minus = juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"));
    struct Case
    {
        size_t dial;
        float start; // the parameter's value before typing, in its unit
        juce::String typed;
        // The parameter's value after the edit, in its unit. Values out of range are clamped:
        // output "50" gives 12, and drive "12" gives 20.
        float expected;
        // Drive shows its display scale, so drive at 20 shows "10.0" and drive at -12 shows "0.0".
        // Tilt shows "+" for positive values, and mix shows "%".
        const char* shown;
        // False means the text could not be read or was empty. In that case the value stays, the
        // readout returns to the current value, and no gesture is sent.
        bool sets;
    };
    // "1.234" on tilt commits 1.23, with two decimals shown. Drive starting at 4 is shown as "6.0"
    // when the text fails.
    const std::vector<Case> cases {
        { 0, -7.2f, " 7.5 ", 10.0f, "7.5", true },
        { 0, -7.2f, "12", 20.0f, "10.0", true },
        { 0, -7.2f, "-3", -12.0f, "0.0", true },
        { 3, 100.0f, "50 %", 50.0f, "50.0%", true },
        { 3, 100.0f, "50%", 50.0f, "50.0%", true },
        { 1, 0.0f, "1.234", 1.23f, "+1.23", true },
        { 1, 2.0f, "0", 0.0f, "0.0", true },
        { 1, 0.0f, minus + "4.5", -4.5f, "-4.5", true },
        { 2, 0.0f, "-6 dB", -6.0f, "-6.0", true },
        { 2, 0.0f, "50", 12.0f, "12.0", true },
        { 0, 4.0f, "abc", 4.0f, "6.0", false },
        { 1, 1.5f, "", 1.5f, "+1.5", false },
        { 3, 80.0f, "x5", 80.0f, "80.0%", false },
        { 0, 4.0f, "x5", 4.0f, "6.0", false },
    };

    juce::StringArray ids { "drive", "tilt", "output", "mix" };
    // Listens to the processor and counts gesture begins and ends per parameter index.
    GestureCounter gestures;
    processor->addListener (&gestures);
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("dial " + juce::String ((int) c.dial) + " typed \"" + c.typed + "\"");
        auto& p = parameter (ids[(int) c.dial]);
        setFromHost (ids[(int) c.dial], c.start);
        // Cleared after setFromHost, so that only the typing is counted.
        gestures.clear();

        type (readout (c.dial), c.typed);

        EXPECT_NEAR (p.convertFrom0to1 (p.getValue()), c.expected, 1e-4f);
        EXPECT_NEAR (dial (c.dial).getValue(), c.expected, 1e-4);
        EXPECT_EQ (readout (c.dial).getText(), c.shown);
        // A commit must be exactly one begin and one end, not a pair for each change.
        EXPECT_EQ (gestures.totalBegins(), c.sets ? 1 : 0);
        EXPECT_EQ (gestures.totalEnds(), c.sets ? 1 : 0);
        if (c.sets)
        {
            // The gesture must also fall on this parameter's own index.
            EXPECT_EQ (gestures.begins[p.getParameterIndex()], 1);
            EXPECT_EQ (gestures.ends[p.getParameterIndex()], 1);
        }
    }
    // Removed before the counter goes out of scope at the end of the test.
    processor->removeListener (&gestures);
}

TEST_F (Editor, AutomationDuringAnEditMovesDialAndSceneButNotTheTypedText)
{
    auto& label = readout (1);
    // Opens the text editor and puts "3" in it without committing it.
    label.showEditor();
    ASSERT_NE (label.getCurrentTextEditor(), nullptr);
    label.getCurrentTextEditor()->setText ("3");

    // Automation arrives while the edit is open. The dial and the scene follow it, but the typed
    // text must stay.
    setFromHost ("tilt", -2.0f);
    EXPECT_DOUBLE_EQ (dial (1).getValue(), -2.0);
    EXPECT_DOUBLE_EQ (SceneTestAccess::tilt (scene()), -2.0);
    ASSERT_TRUE (label.isBeingEdited());
    EXPECT_EQ (label.getCurrentTextEditor()->getText(), "3");

    // Closing the editor while keeping the text commits the typed 3 over the -2 that arrived
    // meanwhile. The readout then shows tilt's sign: "+3.0".
    label.hideEditor (false);
    EXPECT_NEAR (dial (1).getValue(), 3.0, 1e-6);
    EXPECT_EQ (label.getText(), "+3.0");
}

TEST_F (Editor, EachDialFeedsItsSceneInput)
{
    setFromHost ("drive", 0.0f);
    // Drive at 0 dB shows as 5.0 on the display scale, and the scene's saturation takes that same
    // 5.0.
    EXPECT_FLOAT_EQ (SceneTestAccess::displayedSaturation (scene()), 5.0f);
    EXPECT_EQ (readout (0).getText(), "5.0");

    setFromHost ("tilt", 1.5f);
    EXPECT_DOUBLE_EQ (SceneTestAccess::tilt (scene()), 1.5);

    setFromHost ("mix", 25.0f);
    // Mix at 25 gives a cover of 0.75, and mix at 40 gives 0.6 below. Both fit a cover of 1 −
    // mix/100.
    EXPECT_FLOAT_EQ (scene().smokeEffects.coverAmount, 0.75f);

    // The output touches nothing of the scene.
    setFromHost ("output", -20.0f);
    // Output still updates its own readout.
    EXPECT_EQ (readout (2).getText(), "-20.0");
    EXPECT_FLOAT_EQ (SceneTestAccess::displayedSaturation (scene()), 5.0f);
    EXPECT_DOUBLE_EQ (SceneTestAccess::tilt (scene()), 1.5);
    EXPECT_FLOAT_EQ (scene().smokeEffects.coverAmount, 0.75f);
}

TEST_F (Editor, SceneStartsFromTheParameters)
{
    // The editor is destroyed first, so the new one can only learn these values by reading the
    // parameters when it is built.
    editor.reset();
    setFromHost ("drive", 10.0f);
    setFromHost ("tilt", -3.0f);
    setFromHost ("mix", 40.0f);
    editor = std::make_unique<KorvaneEditor> (*processor);
    // Drive at 10 dB gives a saturation of 7.5.
    EXPECT_FLOAT_EQ (SceneTestAccess::displayedSaturation (scene()), 7.5f);
    EXPECT_DOUBLE_EQ (SceneTestAccess::tilt (scene()), -3.0);
    EXPECT_FLOAT_EQ (scene().smokeEffects.coverAmount, 0.6f);
}

TEST_F (Editor, TooltipsWriteTrueMinusAndDashSigns)
{
    const auto tilt = dial (1).getTooltip();
    EXPECT_TRUE (tilt.startsWith ("Tilt "));
    // Character 5, right after "Tilt ", must be U+2212, the minus sign, not a hyphen.
    EXPECT_EQ (tilt[5], (juce::juce_wchar) 0x2212);
    EXPECT_TRUE (tilt.substring (6).startsWith ("4.5 to +4.5 dB/octave."));

    const auto mix = dial (3).getTooltip();
    EXPECT_TRUE (mix.startsWith ("Mix 0"));
    // Character 5, between "Mix 0" and the rest, must be U+2013, an en dash.
    EXPECT_EQ (mix[5], (juce::juce_wchar) 0x2013);
    EXPECT_TRUE (mix.endsWith ("Default 100%."));

    for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ (readout (k).getTooltip(), dial (k).getTooltip());
}

TEST_F (Editor, DriveDialUsesTheDisplayScaleForItsTexts)
{
    auto& drive = dial (0);
    // The conversion goes both ways: -7.2 dB shows "2.0", and a typed "7.5" reads back as 10 dB.
    EXPECT_EQ (drive.getTextFromValue (-7.2), "2.0");
    EXPECT_DOUBLE_EQ (drive.getValueFromText ("7.5"), 10.0);
}

//==============================================================================
// Tear-down

TEST_F (Editor, DestroyedMidEditWithAChangeMessagePending)
{
    auto& label = readout (3);
    label.showEditor();
    ASSERT_NE (label.getCurrentTextEditor(), nullptr);
    label.getCurrentTextEditor()->setText ("10");
    // The change message is queued but not yet delivered.
    processor->setAppearance (1); // its change message is still pending

    // The editor is destroyed before the message is dispatched, so the message must find no
    // editor. Closing must not commit the half-typed "10".
    editor.reset();
    processor->dispatchPendingMessages();

    // The half-typed text is not committed by a closing window.
    EXPECT_FLOAT_EQ (processor->valueTreeState.getRawParameterValue ("mix")->load(), 100.0f);

    // A new editor opens in the processor's appearance.
    editor = std::make_unique<KorvaneEditor> (*processor);
    // The new editor reads appearance 1, which was stored by the message that went undelivered.
    EXPECT_TRUE (editor->isSerious());
}
} // namespace
