// Renders the plug-in's window and its controls for people to look at: the real editor at its
// smallest, default and largest size in both appearances and, at the smallest size, Serious
// with the details pane open, each as a PNG of its own; and one sheet with the details pane at
// several sizes, both dial looks at several values, and the buttons, toggles and boxes in their
// states.
//
//   calderine-editor-gallery [output folder]     (default: the build folder)

#include "harness/CommandLineText.h"
#include "editor/KorvaneDetailsPane.h"
#include "editor/KorvaneEditor.h"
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
    // Takes a ground colour and an optional decoration painted over it. Setting the look-and-feel
    // on the backdrop lets a child control without a look-and-feel of its own inherit it while it
    // sits inside.
    Backdrop (juce::LookAndFeel& lf, juce::Colour ground, std::function<void (juce::Graphics&)> decorate = {})
        : colour (ground), extra (std::move (decorate))
    {
        setLookAndFeel (&lf);
    }
    // Clears the look-and-feel before the backdrop goes, so the backdrop does not keep pointing at
    // a look-and-feel it does not own.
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
    // The backdrop is sized to the control and the control is placed at its origin, so the
    // snapshot is exactly the control over its ground, decoration included.
    backdrop.setSize (control.getWidth(), control.getHeight());
    control.setTopLeftPosition (0, 0);
    backdrop.addAndMakeVisible (control);
    // A button works out its state again when it is shown, so the state to show is set now.
    if (auto* button = dynamic_cast<juce::Button*> (&control))
        if (control.getProperties().contains ("galleryState"))
            button->setState ((juce::Button::ButtonState) (int) control.getProperties()["galleryState"]);
    // Renders the backdrop with its children at scale 1, so the image has as many pixels as the
    // control's bounds.
    auto image = backdrop.createComponentSnapshot (backdrop.getLocalBounds(), true, 1.0f);
    // Takes the control out again, so it is not left a child of a backdrop that ends with this
    // function and can be snapshot once more on another backdrop.
    backdrop.removeChildComponent (&control);
    return image;
}

// Lays captioned pictures out in rows on a neutral sheet.
class Sheet
{
public:
    // Starts a fresh row, puts a heading item at its left, and moves y down 34 pixels so the
    // pictures that follow begin under the heading text.
    void section (const juce::String& title)
    {
        newRow();
        items.push_back ({ {}, title, x, y, true });
        y += 34;
    }

    void add (const juce::Image& image, const juce::String& caption)
    {
        // A cell is as wide as its image or its caption plus 4, whichever is larger.
        const int cellWidth = juce::jmax (image.getWidth(), captionFont().getStringWidth (caption) + 4);
        // Wraps when the cell would cross maxWidth, but not at the start of a row, so an item
        // wider than maxWidth still gets a row of its own.
        if (x + cellWidth > maxWidth && x > margin)
            newRow();
        // The stored y is the image's top; the caption is drawn in the captionHeight band above
        // it.
        items.push_back ({ image, caption, x, y + captionHeight, false });
        x += cellWidth + gap;
        rowHeight = juce::jmax (rowHeight, image.getHeight() + captionHeight);
        // width is the right edge of the widest row, including its trailing gap.
        width = juce::jmax (width, x);
    }

    void newRow()
    {
        // Moves y past the current row only when that row held something, so a repeated newRow
        // adds no empty space.
        if (rowHeight > 0)
            y += rowHeight + gap;
        x = margin;
        rowHeight = 0;
    }

    // Closes the last row first so its height counts. For example, one 100 x 50 picture with a
    // short caption sits at (24, 46) and leaves x = 142 and rowHeight = 72. render then makes y =
    // 24 + 72 + 18 = 114, giving a sheet 400 + 24 wide and 114 + 24 tall.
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
                // Headings get a fixed 1600 x 30 box at their own y, in the 34 pixels that section
                // left above the next row.
                g.drawText (item.caption, item.x, item.y, 1600, 30, juce::Justification::centredLeft, false);
                continue;
            }
            g.setFont (captionFont());
            // Captions are bottom-aligned in the band above the image, in a box at least 400 wide
            // even over a narrow picture.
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
    // The pointer sweeps from 1.22 pi to 2.78 pi, which is 1.56 pi radians or about 281 degrees,
    // and stops at both ends instead of wrapping round.
    dial.setRotaryParameters (1.22f * pi, 2.78f * pi, true);
}

// Where the Serious look puts the drive knob, in the editor's 1448 x 1086 design space.
const juce::Rectangle<float> seriousDriveDial { 98, 393, 254, 252 };
// These are per-column values for four dials, indexed by k in setSeriousProperties. The face
// centres are in design units; the pointer starts and ends are passed on unscaled.
const float seriousFaceCentreXs[] = { 223, 558, 888, 1218 };
const float seriousPointerStarts[] = { 49, 34, 50, 49 };
const float seriousPointerEnds[] = { 88, 81, 88, 88 };

juce::Rectangle<int> toPixels (juce::Rectangle<float> design, float s)
{
    // Each value is rounded on its own. At scale 0.62154698 the drive knob becomes x 61, y 244,
    // 158 wide and 157 tall.
    return { juce::roundToInt (design.getX() * s), juce::roundToInt (design.getY() * s),
             juce::roundToInt (design.getWidth() * s), juce::roundToInt (design.getHeight() * s) };
}

// The six properties the Serious look reads, as the editor's layout writes them for dial k
// placed at its pixel position.
void setSeriousProperties (juce::Slider& dial, size_t k, float scale)
{
    // The dial's bounds must already be set, because the centres are stored relative to its
    // top-left corner. k must be below 4, the length of the tables.
    auto& p = dial.getProperties();
    p.set ("seriousScale", (double) scale);
    p.set ("seriousColumn", (int) k);
    // For k = 0 at scale 1, centreX is 223 - 98 = 125 and centreY is 514 - 393 = 121. At scale
    // 0.62154698 they are about 138.6 - 61 = 77.6 and 319.5 - 244 = 75.5.
    p.set ("seriousCentreX", (double) (seriousFaceCentreXs[k] * scale - (float) dial.getX()));
    p.set ("seriousCentreY", (double) (514.0f * scale - (float) dial.getY()));
    p.set ("seriousPointerStart", (double) seriousPointerStarts[k]);
    p.set ("seriousPointerEnd", (double) seriousPointerEnds[k]);
}

// A Serious drive knob on its own, at `scale` pixels per design unit.
void setUpSeriousDial (juce::Slider& dial, float scale)
{
    // Bounds come first, because setSeriousProperties measures the centre from the dial's
    // position.
    dial.setBounds (toPixels (seriousDriveDial, scale));
    setSeriousProperties (dial, 0, scale);
}

const juce::Colour seriousGround { 0xff1b2124u };
const juce::Colour funGround { 0xffb98a55u };

// The Fun dial body is printed on the backdrop artwork; a plain disc stands in for it.
void paintFunDialFace (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff3a2a1cu));
    // Leaves 8 pixels on every side of the 133 x 132 dials it is painted behind.
    g.fillEllipse (8.0f, 8.0f, 117.0f, 116.0f);
}

struct ButtonState
{
    const char* caption;
    juce::Button::ButtonState state;
    bool on;
    // Defaults to enabled, so only an entry that gives a fourth value shows a disabled control.
    bool enabled = true;
};

// One picture of `button` per state, each captioned with `what` and the state.
void addStates (Sheet& sheet, juce::Button& button, juce::LookAndFeel& lf, juce::Colour ground, const juce::String& what,
                std::initializer_list<ButtonState> states, std::function<void (juce::Graphics&)> decorate = {})
{
    for (const auto& s : states)
    {
        // The same button is reused for every state. Each setting is made without notifications
        // and is not undone, so the last state stays on the button.
        button.setToggleState (s.on, juce::dontSendNotification);
        button.setEnabled (s.enabled);
        // snapshot reads this property and forces the state once the button is shown.
        button.getProperties().set ("galleryState", (int) s.state);
        sheet.add (snapshot (button, lf, ground, decorate), what + ", " + s.caption);
    }
}

// In Serious the Bypass and DETAILS buttons are painted on the panel; the two spare button
// images are cut from that paint, so they stand in for it under the live controls.
std::function<void (juce::Graphics&)> seriousButtonArt (const char* data, int size, juce::Rectangle<int> area)
{
    // The image is loaded once here and captured by value, so every snapshot drawn with this
    // decoration stretches the same picture over area.
    const auto image = juce::ImageCache::getFromMemory (data, size);
    return [image, area] (juce::Graphics& g)
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (image, area.toFloat(), juce::RectanglePlacement::stretchToFit);
    };
}
bool writePng (const juce::Image& image, const juce::File& file)
{
    // An output stream appends to a file that is there, so the old one is removed first.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        std::cerr << "cannot write " << file.getFullPathName() << std::endl;
        return false;
    }
    std::cout << "wrote " << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")" << std::endl;
    return true;
}

// The real window for a processor of the given appearance, at the given width (4:3).
juce::Image renderEditor (int appearance, int width, bool detailsOpen)
{
    // The processor is declared before the editor, so the editor is destroyed first. The
    // appearance is set before the editor is built from the processor.
    KorvaneProcessor processor;
    processor.setAppearance (appearance);
    KorvaneEditor editor (processor);
    // The height is width * 3 / 4 in integers: 728 gives 546, 900 gives 675 and 1448 gives 1086.
    editor.setSize (width, width * 3 / 4);
    editor.setDetailsVisible (detailsOpen);
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
}

// Every window picture as a file of its own; false when one cannot be written.
bool writeEditorPictures (const juce::File& folder)
{
    struct Shot
    {
        int appearance, width;
        bool detailsOpen;
    };
    // Appearance 0 is named fun and 1 serious: each gets three widths, plus serious at 728 with
    // the details pane open.
    const Shot shots[] = { { 0, 728, false }, { 0, 900, false }, { 0, 1448, false }, { 1, 728, false },
                           { 1, 900, false }, { 1, 1448, false }, { 1, 728, true } };

    for (const auto& shot : shots)
    {
        const auto image = renderEditor (shot.appearance, shot.width, shot.detailsOpen);
        // The size in the name is the rendered image's, so the last shot becomes
        // editor-serious-728x546-details.png.
        const auto name = juce::String ("editor-") + (shot.appearance == 1 ? "serious-" : "fun-") + juce::String (image.getWidth())
                          + "x" + juce::String (image.getHeight()) + (shot.detailsOpen ? "-details" : "") + ".png";
        // Stops at the first picture that cannot be written.
        if (! writePng (image, folder.getChildFile (name)))
            return false;
    }
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    const auto args = commandline::textArgumentsOrExit (argc, argv, "calderine-editor-gallery");
    const juce::ScopedJuceInitialiser_GUI juce;
    // A given folder is taken relative to the current folder; without one, the build folder
    // compiled in is used.
    const auto folder = args.isEmpty() ? juce::File (CALDERINE_BUILD_FOLDER) : juce::File::getCurrentWorkingDirectory().getChildFile (args[0]);
    if (! folder.isDirectory() && ! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << std::endl;
        return 1;
    }
    // The window pictures are written before the sheet is built, and a failed write ends the
    // program with 1 before any sheet is made.
    if (! writeEditorPictures (folder))
        return 1;

    // Both looks are declared before every control below. The controls live in inner blocks and
    // are gone before the looks are.
    KorvaneLookAndFeel fun, serious;
    serious.setSerious (true);
    Sheet sheet;

    {
        sheet.section ("Details pane");
        // One processor serves all the panes. Its appearance is switched before each group, and
        // each pane is a new one built after that switch.
        KorvaneProcessor processor;
        for (const int appearance : { 0, 1 })
        {
            auto& lf = appearance == 1 ? serious : fun;
            processor.setAppearance (appearance);
            for (const int width : { 576, 358, 290 })
            {
                KorvaneDetailsPane pane (processor, {}, {});
                // Keeps the design proportions: the height is designHeight scaled by width / 576.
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
            // -7.2 in the range -12 to 20 sits at (-7.2 + 12) / 32 = 0.15 of the dial's travel.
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
                // Reads back the centre that setUpSeriousDial stored, so the face disc is drawn at
                // the point those properties give.
                const auto centre = juce::Point<float> ((float) (double) dial.getProperties()["seriousCentreX"],
                                                        (float) (double) dial.getProperties()["seriousCentreY"]);
                sheet.add (snapshot (dial, serious, seriousGround, [centre, scale] (juce::Graphics& g)
                                     {
                                         // The flat face belongs to the Serious background artwork.
                                         g.setColour (juce::Colour (0xff2c3235u));
                                         // The disc is 202 design units across, scaled like the
                                         // dial, so at scale 1 it is 202 pixels in a 254 x 252
                                         // dial.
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
            // The DETAILS button is 99 x 44 in Serious and 62 x 22 in Fun.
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
            // The size is set before seriousButtonArt reads getLocalBounds, so the art covers the
            // whole button.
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
                // Selected without notification, so the box shows the item's text and no listener
                // is called.
                box.setSelectedId (1, juce::dontSendNotification);
                box.setSize (320, 32);
                sheet.add (snapshot (box, lf, ground), look + "box");
            }
            // Each look ends its row, so the next look's controls start on a new line.
            sheet.newRow();
        }
    }

    // The exit code is 1 when the sheet cannot be written.
    return writePng (sheet.render(), folder.getChildFile ("editor-gallery.png")) ? 0 : 1;
}
