// Renders the editor's controls in both appearances into one PNG for people to look at: the
// details pane at full design size and at the default and the smallest window's scale, both
// dial looks at several values, and the buttons, toggles and boxes in their states.
//
//   calderine-editor-gallery [output.png]     (default: editor-gallery.png)

#include "editor/KorvaneDetailsPane.h"
#include "editor/KorvaneFonts.h"
#include "editor/KorvaneLookAndFeel.h"
#include "editor/KorvanePalette.h"
#include "plugin/KorvaneProcessor.h"

#include <KorvaneArtwork.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <iostream>
#include <vector>

using namespace korvanepalette;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// Paints a plain or decorated ground behind one control and lends it a look-and-feel.
struct Backdrop : juce::Component
{
    Backdrop (juce::LookAndFeel& lf, juce::Colour ground, std::function<void (juce::Graphics&)> decorate = {})
        : colour (ground), extra (std::move (decorate))
    {
        setLookAndFeel (&lf);
    }
    ~Backdrop() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (colour);
        if (extra)
            extra (g);
    }

    juce::Colour colour;
    std::function<void (juce::Graphics&)> extra;
};

juce::Image snapshot (juce::Component& control, juce::LookAndFeel& lf, juce::Colour ground,
                      std::function<void (juce::Graphics&)> decorate = {})
{
    Backdrop backdrop (lf, ground, std::move (decorate));
    backdrop.setSize (control.getWidth(), control.getHeight());
    control.setTopLeftPosition (0, 0);
    backdrop.addAndMakeVisible (control);
    // A button works out its state again when it is shown, so the state to show is set now.
    if (auto* button = dynamic_cast<juce::Button*> (&control))
        if (control.getProperties().contains ("galleryState"))
            button->setState ((juce::Button::ButtonState) (int) control.getProperties()["galleryState"]);
    auto image = backdrop.createComponentSnapshot (backdrop.getLocalBounds(), true, 1.0f);
    backdrop.removeChildComponent (&control);
    return image;
}

// Lays captioned pictures out in rows on a neutral sheet.
class Sheet
{
public:
    void section (const juce::String& title)
    {
        newRow();
        items.push_back ({ {}, title, x, y, true });
        y += 34;
    }

    void add (const juce::Image& image, const juce::String& caption)
    {
        const int cellWidth = juce::jmax (image.getWidth(), captionFont().getStringWidth (caption) + 4);
        if (x + cellWidth > maxWidth && x > margin)
            newRow();
        items.push_back ({ image, caption, x, y + captionHeight, false });
        x += cellWidth + gap;
        rowHeight = juce::jmax (rowHeight, image.getHeight() + captionHeight);
        width = juce::jmax (width, x);
    }

    void newRow()
    {
        if (rowHeight > 0)
            y += rowHeight + gap;
        x = margin;
        rowHeight = 0;
    }

    juce::Image render()
    {
        newRow();
        juce::Image sheet (juce::Image::RGB, juce::jmax (width, 400) + margin, y + margin, true);
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff8a8f93u));
        for (const auto& item : items)
        {
            g.setColour (juce::Colour (0xff101214u));
            if (item.heading)
            {
                g.setFont (korvanefonts::detailsFont (24.0f, true));
                g.drawText (item.caption, item.x, item.y, 1600, 30, juce::Justification::centredLeft, false);
                continue;
            }
            g.setFont (captionFont());
            g.drawText (item.caption, item.x, item.y - captionHeight, juce::jmax (item.image.getWidth(), 400), captionHeight - 4,
                        juce::Justification::bottomLeft, false);
            g.drawImageAt (item.image, item.x, item.y);
        }
        return sheet;
    }

private:
    static juce::Font captionFont() { return korvanefonts::detailsFont (15.0f, false); }

    struct Item
    {
        juce::Image image;
        juce::String caption;
        int x, y;
        bool heading;
    };

    static constexpr int margin = 24, gap = 18, captionHeight = 22, maxWidth = 2000;
    std::vector<Item> items;
    int x = margin, y = margin, rowHeight = 0, width = 0;
};

void setUpDial (juce::Slider& dial, const juce::String& name)
{
    dial.setName (name);
    dial.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    dial.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    dial.setRotaryParameters (1.22f * pi, 2.78f * pi, true);
}

// Where the editor puts things, in its 1448 x 1086 design space (editor order of the dials:
// drive, tilt, output, mix).
const juce::Rectangle<float> funDials[] = { { 171, 859, 133, 132 }, { 676, 676, 102, 104 }, { 936, 862, 128, 125 }, { 1184, 860, 132, 130 } };
const juce::Rectangle<float> funReadouts[] = { { 177, 1000, 112, 35 }, { 665, 845, 118, 35 }, { 935, 1000, 118, 35 }, { 1188, 1000, 119, 35 } };
const juce::Rectangle<float> seriousDials[] = { { 98, 393, 254, 252 }, { 432, 393, 254, 252 }, { 764, 393, 254, 252 }, { 1092, 393, 254, 252 } };
const juce::Rectangle<float> seriousReadouts[] = { { 145, 692, 166, 66 }, { 476, 692, 167, 66 }, { 807, 692, 166, 66 }, { 1131, 692, 184, 66 } };
const float seriousFaceCentreXs[] = { 223, 558, 888, 1218 };
const float seriousPointerStarts[] = { 49, 34, 50, 49 };
const float seriousPointerEnds[] = { 88, 81, 88, 88 };

juce::Rectangle<int> toPixels (juce::Rectangle<float> design, float s)
{
    return { juce::roundToInt (design.getX() * s), juce::roundToInt (design.getY() * s),
             juce::roundToInt (design.getWidth() * s), juce::roundToInt (design.getHeight() * s) };
}

// The six properties the Serious look reads, as the editor's layout writes them for dial k
// placed at its pixel position.
void setSeriousProperties (juce::Slider& dial, size_t k, float scale)
{
    auto& p = dial.getProperties();
    p.set ("seriousScale", (double) scale);
    p.set ("seriousColumn", (int) k);
    p.set ("seriousCentreX", (double) (seriousFaceCentreXs[k] * scale - (float) dial.getX()));
    p.set ("seriousCentreY", (double) (514.0f * scale - (float) dial.getY()));
    p.set ("seriousPointerStart", (double) seriousPointerStarts[k]);
    p.set ("seriousPointerEnd", (double) seriousPointerEnds[k]);
}

// A Serious drive knob on its own, at `scale` pixels per design unit.
void setUpSeriousDial (juce::Slider& dial, float scale)
{
    dial.setBounds (toPixels (seriousDials[0], scale));
    setSeriousProperties (dial, 0, scale);
}

juce::Image artwork (const char* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

// The window as the editor composes it, without the animated stage: its backdrop painted the
// way the editor paints it, and the dials, readouts, Bypass toggle and DETAILS button at their
// places, so that the controls can be judged against the artwork they sit on.
class WindowMock : public juce::Component
{
public:
    WindowMock (KorvaneLookAndFeel& lf, bool isSerious, int width) : serious (isSerious)
    {
        setLookAndFeel (&lf);
        setSize (width, width * 3 / 4);
        const float s = (float) width / 1448.0f;

        background = artwork (KorvaneArtwork::background_png, KorvaneArtwork::background_pngSize).createCopy();
        {
            juce::Graphics g (background);
            g.reduceClipRegion (545, 674, 370, 265);
            g.drawImageAt (artwork (KorvaneArtwork::backgroundredo_png, KorvaneArtwork::backgroundredo_pngSize), 0, 0);
        }
        {
            juce::Graphics g (background);
            g.drawImageAt (artwork (KorvaneArtwork::bottom_fire_background_patch_png, KorvaneArtwork::bottom_fire_background_patch_pngSize), 16, 640);
        }
        bypassPlate = background.getClippedImage (plateDesign);
        bypassCleanPlate = artwork (KorvaneArtwork::bypassclean_png, KorvaneArtwork::bypassclean_pngSize).getClippedImage (plateDesign);
        seriousBackground = artwork (KorvaneArtwork::serious_background_png, KorvaneArtwork::serious_background_pngSize);
        headerByline = artwork (KorvaneArtwork::header_byline_png, KorvaneArtwork::header_byline_pngSize);

        // Wide values, so that the longest readout texts show.
        const char* names[] = { "Saturation", "Tilt", "Output", "Mix" };
        const double ranges[][3] = { { -12, 20, 20 }, { -4.5, 4.5, 1.25 }, { -96, 12, -96 }, { 0, 100, 100 } };
        const char* texts[] = { "10.0", "+1.25", "-96.0", "100.0%" };
        const auto readoutFamily = korvanefonts::chooseFamily ({ "Arial" }, juce::Font::findAllTypefaceNames(),
                                                               korvanefonts::defaultSansSerifFamily());
        for (size_t k = 0; k < 4; ++k)
        {
            setUpDial (dials[k], names[k]);
            dials[k].setRange (ranges[k][0], ranges[k][1]);
            dials[k].setValue (ranges[k][2]);
            dials[k].setBounds (toPixels (serious ? seriousDials[k] : funDials[k], s));
            setSeriousProperties (dials[k], k, s);
            addAndMakeVisible (dials[k]);

            readouts[k].setText (texts[k], juce::dontSendNotification);
            readouts[k].setJustificationType (juce::Justification::centred);
            readouts[k].setBorderSize ({});
            readouts[k].setColour (juce::Label::textColourId, serious ? seriousInk : ink);
            readouts[k].setFont (serious ? korvanefonts::liveFont (40.0f * s, false)
                                         : juce::Font (readoutFamily, juce::jmax (27.0f * s, 11.0f), juce::Font::bold));
            readouts[k].setBounds (toPixels (serious ? seriousReadouts[k] : funReadouts[k], s));
            addAndMakeVisible (readouts[k]);
        }

        detailsButton.setName ("Details");
        detailsButton.setBounds (toPixels (serious ? juce::Rectangle<float> (1224, 85, 159, 71) : juce::Rectangle<float> (1280, 50, 100, 35), s));
        addAndMakeVisible (detailsButton);
        bypassButton.setName ("Bypass");
        bypassButton.setBounds (toPixels (serious ? juce::Rectangle<float> (1033, 85, 182, 71) : juce::Rectangle<float> (1007, 39, 235, 57), s));
        addAndMakeVisible (bypassButton);
    }

    ~WindowMock() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (paper);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        const auto bounds = getLocalBounds().toFloat();
        const float s = (float) getWidth() / 1448.0f;
        const auto stretch = [&g] (const juce::Image& image, juce::Rectangle<float> r)
        { g.drawImage (image, r, juce::RectanglePlacement::stretchToFit, false); };

        if (! serious)
        {
            stretch (background, bounds);
            stretch (bypassCleanPlate, { 1048 * s, 37 * s, 243 * s, 64 * s });
            stretch (bypassPlate, { 1003 * s, 37 * s, 243 * s, 64 * s });
            return;
        }

        stretch (seriousBackground, bounds);
        stretch (headerByline, { 98 * s, 136 * s, 294 * s, 37 * s });
        g.setColour (seriousAmber);
        g.fillRect (juce::Rectangle<float> (74 * s, 78 * s, 5 * s, 90 * s));
        g.setColour (seriousInk);
        g.setFont (korvanefonts::liveFont (23.0f * s, false));
        const float centres[] = { 119, 339, 449, 669, 782, 997, 1107, 1334 };
        const char* labels[] = { "0", "10", "\xe2\x88\x92" "4.5", "+4.5", "\xe2\x88\x92" "96", "+12", "0", "100" };
        for (size_t i = 0; i < 8; ++i)
            g.drawText (juce::String (juce::CharPointer_UTF8 (labels[i])),
                        juce::Rectangle<float> (centres[i] * s - 50 * s, 653 * s - 16 * s, 100 * s, 32 * s),
                        juce::Justification::centred, true);
    }

private:
    const juce::Rectangle<int> plateDesign { 1048, 37, 243, 64 };
    bool serious;
    juce::Image background, bypassPlate, bypassCleanPlate, seriousBackground, headerByline;
    std::array<juce::Slider, 4> dials;
    std::array<juce::Label, 4> readouts;
    juce::ToggleButton bypassButton { "Bypass" };
    juce::TextButton detailsButton { "DETAILS" };
};

const juce::Colour seriousGround { 0xff1b2124u };
const juce::Colour funGround { 0xffb98a55u };

// The Fun dial body is printed on the backdrop artwork; a plain disc stands in for it.
void paintFunDialFace (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff3a2a1cu));
    g.fillEllipse (8.0f, 8.0f, 117.0f, 116.0f);
}

struct ButtonState
{
    const char* caption;
    juce::Button::ButtonState state;
    bool on;
    bool enabled = true;
};

// One picture of `button` per state, each captioned with `what` and the state.
void addStates (Sheet& sheet, juce::Button& button, juce::LookAndFeel& lf, juce::Colour ground, const juce::String& what,
                std::initializer_list<ButtonState> states, std::function<void (juce::Graphics&)> decorate = {})
{
    for (const auto& s : states)
    {
        button.setToggleState (s.on, juce::dontSendNotification);
        button.setEnabled (s.enabled);
        button.getProperties().set ("galleryState", (int) s.state);
        sheet.add (snapshot (button, lf, ground, decorate), what + ", " + s.caption);
    }
}

// In Serious the Bypass and DETAILS buttons are painted on the panel; the two spare button
// images are cut from that paint, so they stand in for it under the live controls.
std::function<void (juce::Graphics&)> seriousButtonArt (const char* data, int size, juce::Rectangle<int> area)
{
    const auto image = juce::ImageCache::getFromMemory (data, size);
    return [image, area] (juce::Graphics& g)
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (image, area.toFloat(), juce::RectanglePlacement::stretchToFit);
    };
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "editor-gallery.png");

    KorvaneLookAndFeel fun, serious;
    serious.setSerious (true);
    Sheet sheet;

    {
        sheet.section ("The window at its default size, controls over the artwork");
        for (auto* lf : { &fun, &serious })
        {
            WindowMock window (*lf, lf == &serious, 900);
            sheet.add (window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f),
                       lf == &serious ? "Serious, 900 x 675" : "Fun, 900 x 675 (the backdrop alone: no stage, no overlay)");
        }
    }

    {
        sheet.section ("Details pane");
        KorvaneProcessor processor;
        for (const int appearance : { 0, 1 })
        {
            auto& lf = appearance == 1 ? serious : fun;
            processor.setAppearance (appearance);
            for (const int width : { 576, 358, 290 })
            {
                KorvaneDetailsPane pane (processor, {}, {});
                pane.setSize (width, juce::roundToInt ((float) KorvaneDetailsPane::designHeight * (float) width / 576.0f));
                const auto ground = appearance == 1 ? seriousGround : funGround;
                sheet.add (snapshot (pane, lf, ground), juce::String (appearance == 1 ? "Serious" : "Fun") + ", "
                                                          + juce::String (width) + " px wide");
            }
        }
    }

    {
        sheet.section ("Dials");
        for (const double value : { 0.0, 0.25, 0.5, 0.75, 1.0 })
        {
            juce::Slider dial;
            setUpDial (dial, "Tilt");
            dial.setRange (0.0, 1.0);
            dial.setValue (value);
            dial.setSize (133, 132);
            sheet.add (snapshot (dial, fun, funGround, paintFunDialFace), "Fun " + juce::String (value, 2));
        }
        {
            juce::Slider drive;
            setUpDial (drive, "Saturation");
            drive.setRange (-12.0, 20.0);
            drive.setValue (-7.2);
            drive.setSize (133, 132);
            sheet.add (snapshot (drive, fun, funGround, paintFunDialFace), "Fun Saturation, -7.2 dB (2.0)");
        }
        sheet.newRow();
        for (const float scale : { 1.0f, 0.62154698f })
            for (const double value : { 0.0, 0.5, 1.0 })
            {
                juce::Slider dial;
                setUpDial (dial, "Tilt");
                dial.setRange (0.0, 1.0);
                dial.setValue (value);
                setUpSeriousDial (dial, scale);
                const auto centre = juce::Point<float> ((float) (double) dial.getProperties()["seriousCentreX"],
                                                        (float) (double) dial.getProperties()["seriousCentreY"]);
                sheet.add (snapshot (dial, serious, seriousGround, [centre, scale] (juce::Graphics& g)
                                     {
                                         // The flat face belongs to the Serious background artwork.
                                         g.setColour (juce::Colour (0xff2c3235u));
                                         g.fillEllipse (juce::Rectangle<float> (202.0f * scale, 202.0f * scale).withCentre (centre));
                                     }),
                           "Serious " + juce::String (value, 1) + " at scale " + juce::String (scale, 2));
            }
    }

    {
        sheet.section ("Buttons, toggles and boxes");
        for (const int appearance : { 0, 1 })
        {
            auto& lf = appearance == 1 ? serious : fun;
            const auto ground = appearance == 1 ? seriousGround : funGround;
            const juce::String look = appearance == 1 ? "Serious " : "Fun ";

            juce::TextButton button ("Close");
            button.setSize (190, 40);
            addStates (sheet, button, lf, ground, look + "button",
                       { { "idle", juce::Button::buttonNormal, false },
                         { "hovered", juce::Button::buttonOver, false },
                         { "pressed", juce::Button::buttonDown, false },
                         { "on", juce::Button::buttonNormal, true } });

            juce::TextButton details ("DETAILS");
            details.setName ("Details");
            details.setSize (appearance == 1 ? 99 : 62, appearance == 1 ? 44 : 22);
            addStates (sheet, details, lf, ground, look + "DETAILS",
                       { { "idle", juce::Button::buttonNormal, false },
                         { "hovered", juce::Button::buttonOver, false },
                         { "pane open", juce::Button::buttonNormal, true } },
                       appearance == 1 ? seriousButtonArt (KorvaneArtwork::button_details_png, KorvaneArtwork::button_details_pngSize,
                                                           details.getLocalBounds())
                                       : nullptr);
            sheet.newRow();

            juce::ToggleButton bypass ("Bypass");
            bypass.setName ("Bypass");
            bypass.setSize (appearance == 1 ? 182 : 235, appearance == 1 ? 71 : 57);
            addStates (sheet, bypass, lf, ground, look + "Bypass",
                       { { "off", juce::Button::buttonNormal, false },
                         { "off, hovered", juce::Button::buttonOver, false },
                         { "on", juce::Button::buttonNormal, true },
                         { "on, hovered", juce::Button::buttonOver, true } },
                       appearance == 1 ? seriousButtonArt (KorvaneArtwork::button_bypass_png, KorvaneArtwork::button_bypass_pngSize,
                                                           bypass.getLocalBounds())
                                       : nullptr);
            sheet.newRow();

            juce::ToggleButton toggle ("Make default");
            toggle.setSize (260, 32);
            addStates (sheet, toggle, lf, ground, look + "toggle",
                       { { "off", juce::Button::buttonNormal, false },
                         { "off, hovered", juce::Button::buttonOver, false },
                         { "on", juce::Button::buttonNormal, true },
                         { "on, disabled", juce::Button::buttonNormal, true, false } });
            {
                juce::ComboBox box;
                box.addItem (juce::String (juce::CharPointer_UTF8 ("Great (recommended) \xe2\x80\x94 16\xc3\x97 ADAA")), 1);
                box.setSelectedId (1, juce::dontSendNotification);
                box.setSize (320, 32);
                sheet.add (snapshot (box, lf, ground), look + "box");
            }
            sheet.newRow();
        }
    }

    const auto image = sheet.render();
    output.deleteFile();
    juce::FileOutputStream stream (output);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        std::cerr << "cannot write " << output.getFullPathName() << std::endl;
        return 1;
    }
    std::cout << "wrote " << output.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")" << std::endl;
    return 0;
}
