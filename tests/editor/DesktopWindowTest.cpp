#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// A component put on the desktop gets a native window, also on a bare X server without a
// window manager (the test main creates the window-manager atoms such a server lacks).
TEST (DesktopWindowTest, ComponentOnTheDesktopGetsAWindowAndGivesItBack)
{
    juce::Component window;
    window.setBounds (40, 40, 200, 120);
    window.setVisible (true);
    window.addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowHasCloseButton);

    EXPECT_NE (window.getPeer(), nullptr);
    EXPECT_TRUE (window.isOnDesktop());
    EXPECT_TRUE (window.isShowing());

    window.removeFromDesktop();
    EXPECT_EQ (window.getPeer(), nullptr);
    EXPECT_FALSE (window.isShowing());
}
