#include "tests/editor/EditorTestRig.h"

#include <vector>

using namespace editortest;

namespace
{
// The editor in a real top-level window on the display (the tests run under Xvfb), clicked
// through its window's peer as the window system would.
class EditorWindow : public EditorRig
{
protected:
    EditorWindow()
    {
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
    }

    ~EditorWindow() override
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
    }

    // A left press and release at `position` in the editor's coordinates.
    void click (juce::Point<int> position)
    {
        auto* peer = editor->getPeer();
        ASSERT_NE (peer, nullptr);
        const auto at = position.toFloat();
        const auto time = juce::Time::currentTimeMillis() + 1000 * clicks++; // never a double-click
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys::leftButtonModifier,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time + 50);
    }

    void click (juce::Component& target)
    {
        click (editor->getLocalPoint (&target, target.getLocalBounds().getCentre()));
    }

    void loadStateWithAppearance (int appearance)
    {
        KorvaneProcessor source;
        source.setAppearance (appearance);
        juce::MemoryBlock state;
        source.getStateInformation (state);
        processor->setStateInformation (state.getData(), (int) state.getSize());
        processor->dispatchPendingMessages();
    }

    juce::int64 clicks = 0;
};

TEST_F (EditorWindow, OpensAtTheDefaultSize)
{
    ASSERT_NE (editor->getPeer(), nullptr);
    EXPECT_TRUE (editor->isShowing());
    EXPECT_EQ (editor->getWidth(), 900);
    EXPECT_EQ (editor->getHeight(), 675);
    EXPECT_EQ (editor->getPeer()->getBounds().getWidth(), 900);
    EXPECT_EQ (editor->getPeer()->getBounds().getHeight(), 675);
}

TEST_F (EditorWindow, ResizesKeepFourToThreeWithinTheLimits)
{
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
        EXPECT_NEAR (w * 3, h * 4, 4);
    }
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
    click (bypassButton());
    EXPECT_EQ (bypass->load(), 1.0f);
    click (bypassButton());
    EXPECT_EQ (bypass->load(), 0.0f);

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
    EXPECT_TRUE (label.getCurrentTextEditor()->hasKeyboardFocus (false));
    label.getCurrentTextEditor()->setText ("10");
    processor->setAppearance (1);

    editor->removeFromDesktop();
    editor.reset();
    processor->dispatchPendingMessages();

    EXPECT_FLOAT_EQ (processor->valueTreeState.getRawParameterValue ("mix")->load(), 100.0f);
}
} // namespace
