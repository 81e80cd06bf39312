/*
 * Checks KorvaneLookAndFeel in its Fun and Serious modes. It covers the colour table for combo
 * boxes, menus, text editors and tooltips, and shows that switching to Serious and back restores
 * every Fun colour. It checks the font heights, boldness and families chosen for each kind of
 * control from the mode, the control's height and whether it sits inside a component named
 * "Details pane". Rendered snapshots of buttons and toggles are then probed pixel by pixel to
 * confirm what each state draws and where.
 */
#include "editor/KorvaneFonts.h"
#include "editor/KorvaneLookAndFeel.h"
#include "editor/KorvanePalette.h"
#include "tests/editor/PixelProbe.h"

#include <gtest/gtest.h>

#include <memory>

using namespace korvanepalette;

namespace
{
// The colour expected for one JUCE colour id in each mode.
struct ColourRow
{
    int id;
    juce::Colour fun;
    juce::Colour serious;
};

// Tooltip rows carry the same colours in both modes, so the tooltip look must not change with
// Serious.
const ColourRow colourRows[] = {
    { juce::ComboBox::backgroundColourId, paper, juce::Colour (0xff242a2du) },
    { juce::ComboBox::textColourId, ink, seriousInk },
    { juce::ComboBox::outlineColourId, ink, juce::Colour (0xff717779u) },
    { juce::PopupMenu::backgroundColourId, paper, juce::Colour (0xff242a2du) },
    { juce::PopupMenu::textColourId, ink, seriousInk },
    { juce::PopupMenu::highlightedBackgroundColourId, darkPaper, juce::Colour (0xff63452fu) },
    { juce::PopupMenu::highlightedTextColourId, ink, seriousInk },
    { juce::TextEditor::backgroundColourId, paper, juce::Colour (0xff242a2du) },
    { juce::TextEditor::textColourId, ink, seriousInk },
    { juce::TextEditor::outlineColourId, ink, juce::Colour (0xff717779u) },
    { juce::TextEditor::focusedOutlineColourId, ink, seriousAmber },
    { juce::TooltipWindow::backgroundColourId, paper, paper },
    { juce::TooltipWindow::textColourId, ink, ink },
    { juce::TooltipWindow::outlineColourId, ink, ink },
};

// Compares raw ARGB values so that any alpha difference also fails; the message names the mode and
// the colour id in hex.
void expectColours (const KorvaneLookAndFeel& lf, bool serious, const char* when)
{
    for (const auto& row : colourRows)
        EXPECT_EQ (lf.findColour (row.id).getARGB(), (serious ? row.serious : row.fun).getARGB())
            << when << ", colour id 0x" << juce::String::toHexString (row.id);
}

// A control placed two levels inside a component named like the details pane, or on its own.
struct Placement
{
    // Only the name matters here: the look-and-feel is expected to treat controls two levels below
    // a component with this name differently.
    juce::Component pane { "Details pane" };
    juce::Component group { "group" };

    Placement() { pane.addAndMakeVisible (group); }

    // With inside false the control stays unparented; either way it is 200 wide and as tall as the
    // case says, since the font rules read the control's height.
    void place (juce::Component& c, bool inside, int height)
    {
        if (inside)
            group.addAndMakeVisible (c);
        c.setSize (200, height);
    }
};
} // namespace

// A fresh instance must start in Fun, and leaving Serious must restore each Fun colour, not keep
// any Serious ones.
TEST (KorvaneLookAndFeel, SeriousThenFunRestoresEveryFunColour)
{
    KorvaneLookAndFeel lf;
    expectColours (lf, false, "after construction");
    lf.setSerious (true);
    expectColours (lf, true, "Serious");
    EXPECT_TRUE (lf.isSerious());
    lf.setSerious (false);
    expectColours (lf, false, "back to Fun");
}

// The rows encode the clamps. A Fun text button outside the pane gets 0.42 of its height: 30 gives
// 12.6, 20 is held up to 10, and 50 is capped at 15. Inside the pane, 11 is the least any control
// gets. Serious text buttons take 0.43 with no cap (100 gives 43). Combo boxes take 0.39 (52 gives
// 20.28), toggles height / 2.56 (64 gives 25), and popup menus a fixed 15 in Fun or 16 in Serious.
// Only Fun text buttons are bold.
TEST (KorvaneLookAndFeel, FontSizesFollowTheirClamps)
{
    enum Kind { textButton, comboBox, toggle, popupMenu };
    struct Case
    {
        Kind kind;
        bool serious;
        bool inside;
        int height;
        float size;
        bool bold;
    };
    const Case cases[] = {
        { textButton, false, false, 30, 12.6f, true },
        { textButton, false, false, 20, 10.0f, true },
        { textButton, false, true, 20, 11.0f, true },
        { textButton, false, true, 30, 12.6f, true },
        { textButton, false, false, 50, 15.0f, true },
        { textButton, false, true, 50, 15.0f, true },
        { textButton, true, false, 20, 8.6f, false },
        { textButton, true, true, 20, 11.0f, false },
        { textButton, true, false, 100, 43.0f, false },
        { comboBox, false, false, 20, 7.8f, false },
        { comboBox, false, true, 20, 11.0f, false },
        { comboBox, true, true, 52, 20.28f, false },
        { comboBox, true, false, 20, 7.8f, false },
        { toggle, false, false, 20, 7.8125f, false },
        { toggle, false, true, 20, 11.0f, false },
        { toggle, true, true, 64, 25.0f, false },
        { popupMenu, false, false, 0, 15.0f, false },
        { popupMenu, true, false, 0, 16.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("kind " + juce::String ((int) c.kind) + (c.serious ? " Serious" : " Fun") + (c.inside ? " inside" : " outside")
                      + " height " + juce::String (c.height));
        // Each case builds its own look-and-feel and controls, so no mode or parent carries over
        // between rows.
        KorvaneLookAndFeel lf;
        lf.setSerious (c.serious);
        Placement placement;
        juce::TextButton button ("Close");
        juce::ComboBox box;
        juce::ToggleButton toggleButton ("Make default");

        juce::Font font;
        switch (c.kind)
        {
            case textButton: placement.place (button, c.inside, c.height); font = lf.getTextButtonFont (button, c.height); break;
            case comboBox: placement.place (box, c.inside, c.height); font = lf.getComboBoxFont (box); break;
            case toggle: placement.place (toggleButton, c.inside, c.height); font = lf.getDetailsToggleFont (toggleButton); break;
            // The popup menu font takes no control, so placement and height play no part; those
            // rows use height 0.
            case popupMenu: font = lf.getPopupMenuFont(); break;
        }

        EXPECT_NEAR (font.getHeight(), c.size, 1.0e-4f);
        EXPECT_EQ (font.isBold(), c.bold);
        // Serious fonts use the details family and Fun fonts the printed family, whatever the
        // control.
        EXPECT_EQ (font.getTypefaceName(), c.serious ? korvanefonts::detailsFamily() : korvanefonts::printedFamily());
    }
}

namespace
{
// Snapshots include child components at scale 1, so pixel positions match component units.
juce::Image snapshot (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

// Names and sizes a control and lends it the look-and-feel until the end of the scope.
struct Drawn
{
    // Sets the name first because the look-and-feel is tested on names such as "Details" and
    // "Bypass".
    Drawn (juce::Component& c, juce::LookAndFeel& lf, const juce::String& name, int width, int height) : control (c)
    {
        c.setName (name);
        c.setLookAndFeel (&lf);
        c.setSize (width, height);
    }
    // Clears the control's look-and-feel pointer on scope exit. In the tests each Drawn is
    // declared after the look-and-feel it lends, so it is destroyed first and the control never
    // points at a destroyed instance.
    ~Drawn() { control.setLookAndFeel (nullptr); }

    juce::Component& control;
};
} // namespace

TEST (KorvaneLookAndFeel, ButtonsAndTogglesShowTheirStates)
{
    KorvaneLookAndFeel lf;

    // The Serious "Details" button is lettered on the artwork: idle it draws nothing at all.
    juce::TextButton details ("DETAILS");
    const Drawn drawnDetails (details, lf, "Details", 99, 44);
    lf.setSerious (true);
    EXPECT_TRUE (pixelprobe::isBlank (snapshot (details)));
    lf.setSerious (false);
    {
        const auto image = snapshot (details);
        // The band {10, 6, 79, 6} holds 474 pixels; more than 200 of them must be the paper colour
        // of the idle Fun face.
        EXPECT_GT (pixelprobe::countNear (image, { 10, 6, 79, 6 }, paper, 2), 200);
        // In Fun a button whose toggle state is on (the pane is open) shows the pressed face.
        details.setToggleState (true, juce::dontSendNotification);
        const auto on = snapshot (details);
        // The pressed face must replace the paper colour entirely in that band.
        EXPECT_EQ (pixelprobe::countNear (on, { 10, 6, 79, 6 }, paper, 2), 0);
        EXPECT_GT (pixelprobe::countNear (on, { 10, 6, 79, 6 }, darkPaper, 2), 200);
        EXPECT_FALSE (pixelprobe::inkBounds (on, darkPaper).isEmpty());
    }

    // The Serious Bypass toggle draws nothing while off; lit it shows the amber frame.
    juce::ToggleButton bypass ("Bypass");
    const Drawn drawnBypass (bypass, lf, "Bypass", 113, 44);
    lf.setSerious (true);
    EXPECT_TRUE (pixelprobe::isBlank (snapshot (bypass)));
    bypass.setToggleState (true, juce::dontSendNotification);
    EXPECT_FALSE (pixelprobe::isBlank (snapshot (bypass)));
    // The Fun lamp stands at the left of its track when off and at the right when on.
    lf.setSerious (false);
    // The toggle is still on from the Serious checks above, so this measures the lit Fun lamp.
    const auto lampOn = pixelprobe::inkBounds (snapshot (bypass), juce::Colours::transparentBlack);
    bypass.setToggleState (false, juce::dontSendNotification);
    const auto lampOff = pixelprobe::inkBounds (snapshot (bypass), juce::Colours::transparentBlack);
    // For a 113-wide toggle the off lamp's left edge is expected near 0.665 × 113 + 1 ≈ 76.1, and
    // the on lamp's right edge near 0.97 × 113 + 0.5 ≈ 110.1, each within 1.5 pixels.
    EXPECT_NEAR (lampOff.getX(), 0.665 * 113 + 1, 1.5);
    EXPECT_NEAR (lampOn.getRight(), 0.97 * 113 + 0.5, 1.5);
}

TEST (KorvaneLookAndFeel, DetailsToggleBoxSideFollowsItsHeight)
{
    struct Case
    {
        int height;
        float side;
        float line;
    };
    // Expected box side and stroke width per height, taken as given. For height 20, side 12 and a
    // 1-pixel line give an expected ink width of 12 + 1 + 1 = 14, within 1.
    for (const auto c : { Case { 20, 12.0f, 1.0f }, Case { 60, 24.0f, 1.5f }, Case { 14, 8.0f, 1.0f }, Case { 40, 19.2f, 1.0f } })
    {
        SCOPED_TRACE (c.height);
        KorvaneLookAndFeel lf;
        juce::ToggleButton toggle; // no label: only the box is drawn
        const Drawn drawn (toggle, lf, {}, 200, c.height);
        // The threshold of 20 keeps faint anti-aliased fringes from widening the measured bounds.
        const auto box = pixelprobe::inkBounds (snapshot (toggle), juce::Colours::transparentBlack, 20);
        // The box is stroked on its edge, so the ink reaches half a line beyond the side, and
        // partly covered pixels at both ends count.
        EXPECT_NEAR (box.getWidth(), c.side + c.line + 1.0f, 1.0f);
        EXPECT_NEAR (box.getHeight(), c.side + c.line + 1.0f, 1.0f);
        // The box is expected to start about 4 pixels from the toggle's left edge at every height.
        EXPECT_NEAR (box.getX(), 4, 1);
    }
}
