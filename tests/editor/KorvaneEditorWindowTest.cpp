/*
 * Puts the editor in a top-level desktop window and drives it through the window's peer: mouse
 * presses and releases, key presses, and draining the message queue. Tests cover the default size,
 * resizing constrained to four by three within limits, state loads that switch the appearance,
 * clicks on the details, close and bypass buttons, and closing the window mid-edit. Further tests
 * cover how each way of ending a readout edit leaves the text, value and gestures, the stage timer
 * following appearance and visibility, and which overlay area a smoke-cover change repaints. The
 * constructor adds the window before each test; the destructor removes it only if the test kept
 * its editor.
 */
#include "editor/KorvaneForegroundOverlay.h"
#include "harness/RepaintRequests.h"
#include "scene/PlatformCharacterScene.h"
#include "tests/editor/EditorTestRig.h"
#include "tests/support/MessagePump.h"
#include "tests/support/SceneTestAccess.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace editortest;
using panicplatformview::SceneTestAccess;

namespace
{
// The editor in a real top-level window on the display (the tests run under Xvfb), clicked
// through its window's peer as the window system would.
class EditorWindow : public EditorRig
{
protected:
    EditorWindow()
    {
        // The peer exists only while the editor is on the desktop. click and press both need it.
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        // Made visible so that isShowing holds and the stage's timer can run.
        editor->setVisible (true);
    }

    ~EditorWindow() override
    {
        // Some tests destroy the editor themselves; it is removed from the desktop only if it
        // still exists.
        if (editor != nullptr)
            editor->removeFromDesktop();
    }

    // A left press and release at `position` in the editor's coordinates.
    void click (juce::Point<int> position)
    {
        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        const auto at = position.toFloat();
        // Each click is stamped 1000 ms after the previous one, and its release comes 50 ms after
        // its press. Consecutive clicks can therefore never be merged into a double-click.
        const auto time = juce::Time::currentTimeMillis() + 1000 * clicks++; // never a double-click
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys::leftButtonModifier,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
        // The release happens at the same point with no buttons held, which completes the click.
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time + 50);
    }

    void click (juce::Component& target)
    {
        // The target's centre is converted into the editor's coordinates, so children nested
        // inside the pane work too.
        click (editor->getLocalPoint (&target, target.getLocalBounds().getCentre()));
    }

    void loadStateWithAppearance (int appearance)
    {
        // A separate processor saves a state carrying the appearance. After loading it, pending
        // messages are dispatched so the editor has applied the appearance before this returns.
        KorvaneProcessor source;
        source.setAppearance (appearance);
        juce::MemoryBlock state;
        source.getStateInformation (state);
        processor->setStateInformation (state.getData(), (int) state.getSize());
        processor->dispatchPendingMessages();
    }

    // A state saved elsewhere with one parameter moved, loaded as a host loads a project.
    void loadStateWith (const juce::String& id, float value)
    {
        KorvaneProcessor source;
        auto& p = *source.valueTreeState.getParameter (id);
        // The value is given in the parameter's unit and converted to its normalised form.
        p.setValueNotifyingHost (p.convertTo0to1 (value));
        juce::MemoryBlock state;
        source.getStateInformation (state);
        // Unlike loadStateWithAppearance, nothing is dispatched afterwards. The caller sees the
        // editor exactly as it is right after loading.
        processor->setStateInformation (state.getData(), (int) state.getSize());
    }

    // A key as the window system delivers it, to whatever has the keyboard focus, and the
    // messages it posts (a text editor hears of Return and Escape through one).
    void press (const juce::KeyPress& key)
    {
        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        // Goes to whichever component has the keyboard focus; draining then delivers any messages
        // the key posted.
        peer->handleKeyPress (key);
        testsupport::drainMessages();
    }

    void typeKeys (const juce::String& text)
    {
        // Each character becomes a key press whose text is that character, with no modifiers.
        for (auto c : text)
            press (juce::KeyPress (c, juce::ModifierKeys(), c));
    }

    panicplatformview::PlatformCharacterScene& scene() { return childOfType<panicplatformview::PlatformCharacterScene> (*editor); }
    KorvaneForegroundOverlay& overlay() { return childOfType<KorvaneForegroundOverlay> (*editor); }

    // Counts clicks, so each click gets a later timestamp.
    juce::int64 clicks = 0;
};

TEST_F (EditorWindow, OpensAtTheDefaultSize)
{
    ASSERT_NE (editor->getPeer(), nullptr);
    EXPECT_TRUE (editor->isShowing());
    EXPECT_EQ (editor->getWidth(), 900);
    EXPECT_EQ (editor->getHeight(), 675);
    // The peer's bounds match the editor's 900 × 675.
    EXPECT_EQ (editor->getPeer()->getBounds().getWidth(), 900);
    EXPECT_EQ (editor->getPeer()->getBounds().getHeight(), 675);
}

TEST_F (EditorWindow, ResizesKeepFourToThreeWithinTheLimits)
{
    // The requests include sizes below the minimum, sizes above the maximum, and sizes with the
    // wrong shape in both directions. All of them go through the editor's constrainer.
    const std::vector<juce::Point<int>> requests { { 500, 375 }, { 2000, 1500 }, { 1000, 600 }, { 1200, 1000 }, { 728, 900 }, { 1448, 546 }, { 1100, 825 } };
    for (const auto& request : requests)
    {
        SCOPED_TRACE (request.toString());
        editor->setBoundsConstrained (editor->getBounds().withSize (request.x, request.y));
        const int w = editor->getWidth(), h = editor->getHeight();
        EXPECT_GE (w, 728);
        EXPECT_LE (w, 1448);
        EXPECT_GE (h, 546);
        EXPECT_LE (h, 1086);
        // The tolerance of 4 on w × 3 against h × 4 allows for integer rounding of the other
        // dimension.
        EXPECT_NEAR (w * 3, h * 4, 4);
    }
    // 1100 × 825 is exactly four by three and lies within the limits, so it is kept as it is, and
    // the peer follows.
    editor->setBoundsConstrained (editor->getBounds().withSize (1100, 825));
    EXPECT_EQ (editor->getBounds().getWidth(), 1100);
    EXPECT_EQ (editor->getBounds().getHeight(), 825);
    EXPECT_EQ (editor->getPeer()->getBounds().getWidth(), 1100);
}

TEST_F (EditorWindow, LoadedStateSwitchesTheAppearanceAndBack)
{
    loadStateWithAppearance (1);
    EXPECT_TRUE (editor->isSerious());
    loadStateWithAppearance (0);
    EXPECT_FALSE (editor->isSerious());
}

TEST_F (EditorWindow, ClicksOnDetailsCloseAndBypass)
{
    click (detailsButton());
    EXPECT_TRUE (detailsPane().isVisible());
    EXPECT_TRUE (detailsButton().getToggleState());

    click (child<juce::TextButton> (detailsPane(), "Close Details"));
    EXPECT_FALSE (detailsPane().isVisible());
    EXPECT_FALSE (detailsButton().getToggleState());

    // In Fun the Bypass toggle lies under the stage's foreground overlay, which lets clicks through.
    auto* bypass = processor->valueTreeState.getRawParameterValue ("bypass");
    // Each real click flips the parameter between 1 and 0. In Fun the click passes through the
    // overlay above the button.
    click (bypassButton());
    EXPECT_EQ (bypass->load(), 1.0f);
    click (bypassButton());
    EXPECT_EQ (bypass->load(), 0.0f);

    // In Serious the overlay is hidden; the bypass and details buttons must still take clicks.
    switchAppearance (1);
    click (bypassButton());
    EXPECT_EQ (bypass->load(), 1.0f);
    click (detailsButton());
    EXPECT_TRUE (detailsPane().isVisible());
}
TEST_F (EditorWindow, ClosedMidEditWithFocusInTheReadoutAndAChangeMessagePending)
{
    auto& label = readout (3);
    label.showEditor();
    ASSERT_NE (label.getCurrentTextEditor(), nullptr);
    // The text editor has the focus here, so removing the window takes that focus away before
    // destruction.
    EXPECT_TRUE (label.getCurrentTextEditor()->hasKeyboardFocus (false));
    label.getCurrentTextEditor()->setText ("10");
    processor->setAppearance (1);

    // The window is removed before the editor is destroyed, and the pending message is dispatched
    // afterwards. The mix must still read its starting 100.
    editor->removeFromDesktop();
    editor.reset();
    processor->dispatchPendingMessages();

    EXPECT_FLOAT_EQ (processor->valueTreeState.getRawParameterValue ("mix")->load(), 100.0f);
}

//==============================================================================
// Readouts: however an edit ends, the readout ends up showing the parameter's value.

TEST_F (EditorWindow, AReadoutShowsTheValueThatArrivedDuringAnEditThatCommitsNothing)
{
    struct Case
    {
        const char* ending;
        size_t dial;
        bool movedByLoadedState; // else by the host's automation
        float moved;             // in the parameter's unit, while the edit is open
        // Closes the edit in one of the ways defined below, once the value has moved.
        std::function<void()> endEdit;
        // The readout text expected after the edit ends; when nothing commits, it is the value
        // that arrived.
        const char* shown;
        float value;
        // Whether one gesture pair, one begin and one end, must be sent.
        bool commits;
    };

    const auto escape = [this] { press (juce::KeyPress (juce::KeyPress::escapeKey)); };
    const auto returnKey = [this] { press (juce::KeyPress (juce::KeyPress::returnKey)); };
    // Another control takes the focus; the text editor hears of it through a posted message.
    const auto focusLost = [this]
    {
        // Dial 2 takes the focus. The text editor hears of its loss only when the messages are
        // drained.
        dial (2).grabKeyboardFocus();
        testsupport::drainMessages();
    };
    // A click on the stage, where no control lies.
    const auto clickElsewhere = [this] { click (juce::Point<int> (450, 150)); };
    // The edit closed by code, keeping the typed text: the label takes the text only after the
    // edit's end has been announced, where Return has it take the text first.
    const auto closedKeepingTheText = [this]
    {
        // Hides every open edit, keeping its text.
        for (size_t k = 0; k < 4; ++k)
            if (readout (k).isBeingEdited())
                readout (k).hideEditor (false);
    };
    // Types the text first, then ends the edit in the given way.
    const auto typing = [this] (const char* text, std::function<void()> then)
    {
        return [this, text, then] {
            typeKeys (text);
            then();
        };
    };

    // Leaving the text unchanged never commits, however the edit ends. Drive moved to 8 by a
    // loaded state shows "7.0" on its display scale.
    const std::vector<Case> cases {
        { "Escape", 1, false, -2.0f, escape, "-2.0", -2.0f, false },
        { "Escape after typing", 1, false, -2.0f, typing ("3", escape), "-2.0", -2.0f, false },
        { "Return on the unchanged text", 1, false, -2.0f, returnKey, "-2.0", -2.0f, false },
        { "focus lost with the text unchanged", 1, false, -2.0f, focusLost, "-2.0", -2.0f, false },
        { "a click elsewhere with the text unchanged", 1, false, -2.0f, clickElsewhere, "-2.0", -2.0f, false },
        { "closed keeping the unchanged text", 1, false, -2.0f, closedKeepingTheText, "-2.0", -2.0f, false },
        { "Escape, the state loaded meanwhile", 3, true, 40.0f, escape, "40.0%", 40.0f, false },
        { "focus lost, the state loaded meanwhile", 0, true, 8.0f, focusLost, "7.0", 8.0f, false },
        // A changed text still commits, whatever arrived meanwhile.
        { "Return after typing", 1, false, -2.0f, typing ("3", returnKey), "+3.0", 3.0f, true },
        { "focus lost after typing", 1, false, -2.0f, typing ("3", focusLost), "+3.0", 3.0f, true },
        { "a click elsewhere after typing", 3, true, 40.0f, typing ("75", clickElsewhere), "75.0%", 75.0f, true },
        { "closed keeping the typed text", 2, false, -6.0f, typing ("-3", closedKeepingTheText), "-3.0", -3.0f, true },
    };

    const juce::StringArray ids { "drive", "tilt", "output", "mix" };
    GestureCounter gestures;
    processor->addListener (&gestures);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.ending);
        const auto id = ids[(int) c.dial];
        // The parameter is reset to its default before each case, so the text at opening is known.
        setFromHost (id, parameter (id).convertFrom0to1 (parameter (id).getDefaultValue()));
        auto& label = readout (c.dial);
        const auto before = label.getText();

        label.showEditor();
        ASSERT_TRUE (label.isBeingEdited());
        ASSERT_TRUE (label.getCurrentTextEditor()->hasKeyboardFocus (false));
        if (c.movedByLoadedState)
            loadStateWith (id, c.moved);
        else
            setFromHost (id, c.moved);
        // The new value must not replace the readout text while the edit is open.
        ASSERT_EQ (label.getText(), before) << "left alone while the edit lasts";
        // Cleared after the value moves, so only the ending of the edit is counted.
        gestures.clear();

        c.endEdit();

        EXPECT_FALSE (label.isBeingEdited());
        EXPECT_EQ (label.getText(), c.shown);
        auto& p = parameter (id);
        // With no commit the value is the one that arrived; with a commit it is the typed value.
        EXPECT_NEAR (p.convertFrom0to1 (p.getValue()), c.value, 1e-4f);
        EXPECT_EQ (gestures.totalBegins(), c.commits ? 1 : 0);
        EXPECT_EQ (gestures.totalEnds(), c.commits ? 1 : 0);
    }
    processor->removeListener (&gestures);
}

//==============================================================================
// The stage in the window: its clock and the overlay's share of the smoke cover.

TEST_F (EditorWindow, FunRunsTheStagesClockAndSeriousOrAHiddenWindowStopsIt)
{
    struct Step
    {
        const char* what;
        std::function<void()> apply;
        bool running;
    };
    // The steps run in order, and each starts from the state the previous one left.
    const std::vector<Step> steps {
        { "opened in Fun", [] {}, true },
        { "Serious", [this] { switchAppearance (1); }, false },
        { "Fun again", [this] { switchAppearance (0); }, true },
        { "Serious from a loaded state", [this] { loadStateWithAppearance (1); }, false },
        { "Fun from a loaded state", [this] { loadStateWithAppearance (0); }, true },
        { "the window hidden", [this] { editor->setVisible (false); }, false },
        { "the window shown", [this] { editor->setVisible (true); }, true },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.apply();
        // The scene must be showing exactly when its timer runs; Serious and a hidden window both
        // stop it.
        EXPECT_EQ (scene().isShowing(), step.running);
        EXPECT_EQ (SceneTestAccess::timerRunning (scene()), step.running);
    }
}

TEST_F (EditorWindow, ASmokeCoverChangeRepaintsTheOverlaysStageWindowOnlyWhileTheStageShows)
{
    struct Size
    {
        int width, height;
        juce::Rectangle<int> stageWindow; // in the overlay's pixels
    };

    // The scene's calls for a cover repaint, counted on their way to the editor. A hidden
    // overlay's repaints are dropped before its requests could be seen, so in Serious
    // these calls are what shows whether the cover still asks for repaints.
    auto coverCalls = std::make_shared<int> (0);
    // Wraps the editor's own callback: it counts the call, then forwards it. The old std::function
    // is copied into the capture, so the wrapper does not call itself.
    scene().onSmokeCoverChanged = [coverCalls, editorsCallback = scene().onSmokeCoverChanged]
    {
        ++*coverCalls;
        editorsCallback();
    };

    for (const auto& size : { Size { 900, 675, { 10, 10, 880, 469 } }, Size { 728, 546, { 8, 8, 712, 379 } },
                              Size { 1448, 1086, { 16, 16, 1416, 754 } } })
    {
        SCOPED_TRACE (testing::Message() << size.width << " x " << size.height);
        editor->setSize (size.width, size.height);
        ASSERT_EQ (overlay().getWidth(), size.width);
        // Records the repaint areas the overlay asks for, so that each change can be checked.
        testsupport::RepaintRequests requests (overlay());

        struct Change
        {
            const char* what;
            std::function<void()> apply;
        };
        // Starts 1000 ms past the scene's current time, so the update below moves the scene
        // forward.
        double t = SceneTestAccess::sceneTime (scene()) + 1000.0;
        const std::vector<Change> changes {
            { "the mix closes the cover halfway", [this] { setFromHost ("mix", 50.0f); } },
            { "the cover steps to its next frame",
              [this, &t]
              {
                  // Advances time by 1000/12 ≈ 83.33 ms before updating the scene.
                  t += 1000.0 / 12.0;
                  SceneTestAccess::update (scene(), t);
              } },
            { "the mix opens the cover", [this] { setFromHost ("mix", 100.0f); } },
        };

        for (const bool serious : { false, true })
        {
            switchAppearance (serious ? 1 : 0);
            // Settles at mix 70 and updates the scene, then discards the requests and zeroes the
            // count. Only the changes that follow are counted.
            setFromHost ("mix", 70.0f);
            SceneTestAccess::update (scene(), t);
            requests.take();
            *coverCalls = 0;

            for (const auto& change : changes)
            {
                SCOPED_TRACE (testing::Message() << change.what << (serious ? " in Serious" : " in Fun"));
                change.apply();
                // In Fun each change must make exactly one cover call, and in Serious none.
                // std::exchange also resets the count for the next change.
                EXPECT_EQ (std::exchange (*coverCalls, 0), serious ? 0 : 1);
                if (! serious)
                {
                    // Only the stage window is repainted, once, at this size.
                    EXPECT_EQ (requests.take(), std::vector<juce::Rectangle<int>> { size.stageWindow });
                }
            }
        }
        // Returns to Fun, so the next size starts in Fun.
        switchAppearance (0);
    }
}
} // namespace
