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

#include <juce_gui_basics/juce_gui_basics.h>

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

// A Serious knob as the editor lays it out, at `scale` pixels per design unit: the hit
// rectangle (98, 393, 254, 252) around the face centre (223, 514).
void setUpSeriousDial (juce::Slider& dial, float scale)
{
    dial.setSize (juce::roundToInt (254.0f * scale), juce::roundToInt (252.0f * scale));
    auto& p = dial.getProperties();
    p.set ("seriousScale", (double) scale);
    p.set ("seriousColumn", 0);
    p.set ("seriousCentreX", (double) (223.0f * scale - (float) juce::roundToInt (98.0f * scale)));
    p.set ("seriousCentreY", (double) (514.0f * scale - (float) juce::roundToInt (393.0f * scale)));
    p.set ("seriousPointerStart", 49.0);
    p.set ("seriousPointerEnd", 88.0);
}

const juce::Colour seriousGround { 0xff1b2124u };
const juce::Colour funGround { 0xffb98a55u };
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "editor-gallery.png");

    KorvaneLookAndFeel fun, serious;
    serious.setSerious (true);
    Sheet sheet;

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
            // The Fun dial body is printed on the backdrop artwork; a plain disc stands in here.
            sheet.add (snapshot (dial, fun, funGround, [] (juce::Graphics& g)
                                 {
                                     g.setColour (juce::Colour (0xff3a2a1cu));
                                     g.fillEllipse (8.0f, 8.0f, 117.0f, 116.0f);
                                 }),
                       "Fun " + juce::String (value, 2));
        }
        {
            juce::Slider drive;
            setUpDial (drive, "Saturation");
            drive.setRange (-12.0, 20.0);
            drive.setValue (-7.2);
            drive.setSize (133, 132);
            sheet.add (snapshot (drive, fun, funGround, [] (juce::Graphics& g)
                                 {
                                     g.setColour (juce::Colour (0xff3a2a1cu));
                                     g.fillEllipse (8.0f, 8.0f, 117.0f, 116.0f);
                                 }),
                       "Fun Saturation, -7.2 dB (2.0)");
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

            struct ButtonState
            {
                const char* caption;
                juce::Button::ButtonState state;
                bool on;
            };
            for (const auto& s : { ButtonState { "idle", juce::Button::buttonNormal, false },
                                   ButtonState { "hovered", juce::Button::buttonOver, false },
                                   ButtonState { "pressed", juce::Button::buttonDown, false },
                                   ButtonState { "on", juce::Button::buttonNormal, true } })
            {
                juce::TextButton button ("Close");
                button.setSize (190, 40);
                button.setToggleState (s.on, juce::dontSendNotification);
                button.getProperties().set ("galleryState", (int) s.state);
                sheet.add (snapshot (button, lf, ground), look + "button, " + s.caption);
            }
            for (const auto& s : { ButtonState { "idle", juce::Button::buttonNormal, false },
                                   ButtonState { "hovered", juce::Button::buttonOver, false },
                                   ButtonState { "pane open", juce::Button::buttonNormal, true } })
            {
                juce::TextButton details ("DETAILS");
                details.setName ("Details");
                details.setSize (appearance == 1 ? 99 : 62, appearance == 1 ? 44 : 22);
                details.setToggleState (s.on, juce::dontSendNotification);
                details.getProperties().set ("galleryState", (int) s.state);
                sheet.add (snapshot (details, lf, ground), look + "DETAILS, " + s.caption);
            }
            sheet.newRow();
            for (const auto& s : { ButtonState { "off", juce::Button::buttonNormal, false },
                                   ButtonState { "off, hovered", juce::Button::buttonOver, false },
                                   ButtonState { "on", juce::Button::buttonNormal, true },
                                   ButtonState { "on, hovered", juce::Button::buttonOver, true } })
            {
                juce::ToggleButton bypass ("Bypass");
                bypass.setName ("Bypass");
                bypass.setSize (appearance == 1 ? 182 : 235, appearance == 1 ? 71 : 57);
                bypass.setToggleState (s.on, juce::dontSendNotification);
                bypass.getProperties().set ("galleryState", (int) s.state);
                sheet.add (snapshot (bypass, lf, ground), look + "Bypass, " + s.caption);
            }
            sheet.newRow();
            for (const auto& s : { ButtonState { "off", juce::Button::buttonNormal, false },
                                   ButtonState { "off, hovered", juce::Button::buttonOver, false },
                                   ButtonState { "on", juce::Button::buttonNormal, true },
                                   ButtonState { "on, disabled", juce::Button::buttonNormal, true } })
            {
                juce::ToggleButton toggle ("Make default");
                toggle.setSize (260, 32);
                toggle.setToggleState (s.on, juce::dontSendNotification);
                toggle.getProperties().set ("galleryState", (int) s.state);
                toggle.setEnabled (juce::String (s.caption).contains ("disabled") == false);
                sheet.add (snapshot (toggle, lf, ground), look + "toggle, " + s.caption);
            }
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
