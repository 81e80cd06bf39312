// calderine-contact-sheet: every image of the compiled-in artwork catalogue scaled down on one
// sheet with its name, size and colour type, written as a PNG (default:
// artwork-contact-sheet.png in the current folder). Images with alpha lie on a checkerboard.
#include "harness/CommandLineText.h"
#include "KorvaneArtwork.h"

#include <juce_graphics/juce_graphics.h>

#include <iostream>

namespace
{
    // Each cell is cellWidth wide and thumbHeight plus labelHeight tall, with gap pixels between
    // cells and around the sheet's edge; columns fixes how many cells share a row.
    constexpr int columns = 6, cellWidth = 320, thumbHeight = 230, labelHeight = 40, gap = 12;

    // Fills area with 10-pixel squares in two greys. The grey is chosen by the parity of the
    // square's column plus row, counted from the area's own corner, so every cell's pattern starts
    // the same way. The clip cuts off the last squares at the area's edge, and the saved state
    // puts the clip back afterwards.
    void checkerboard (juce::Graphics& g, juce::Rectangle<int> area)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (area);
        for (int y = area.getY(); y < area.getBottom(); y += 10)
            for (int x = area.getX(); x < area.getRight(); x += 10)
            {
                g.setColour (((x - area.getX()) / 10 + (y - area.getY()) / 10) % 2 == 0 ? juce::Colour (0xffd8d8d8)
                                                                                          : juce::Colour (0xffb4b4b4));
                g.fillRect (x, y, 10, 10);
            }
    }
}

int main (int argc, char** argv)
{
    const auto args = commandline::textArgumentsOrExit (argc, argv, "calderine-contact-sheet");
    auto target = juce::File::getCurrentWorkingDirectory().getChildFile (
        args.isEmpty() ? juce::String ("artwork-contact-sheet.png") : args[0]);

    const int count = KorvaneArtwork::namedResourceListSize;
    // Rounds up, so a partly filled last row still gets room. For example, 13 images give (13 + 5)
    // / 6 = 3 rows, and the sheet is then 12 + 6 * 332 = 2004 wide and 12 + 3 * 282 = 858 tall.
    const int rows = (count + columns - 1) / columns;
    const int cellHeight = thumbHeight + labelHeight;
    juce::Image sheet (juce::Image::RGB, gap + columns * (cellWidth + gap), gap + rows * (cellHeight + gap), true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff3a3a3a));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    int failures = 0;

    for (int i = 0; i < count; ++i)
    {
        auto cell = juce::Rectangle<int> (gap + (i % columns) * (cellWidth + gap), gap + (i / columns) * (cellHeight + gap),
                                          cellWidth, cellHeight);
        int size = 0;
        auto* data = KorvaneArtwork::getNamedResource (KorvaneArtwork::namedResourceList[i], size);
        // A resource the catalogue does not return and one that does not decode both leave an
        // invalid image, so both count as failures and keep the label cannot decode.
        auto image = data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
        auto thumbArea = cell.withHeight (thumbHeight).reduced (4);
        juce::String description = "cannot decode";

        if (image.isValid())
        {
            // Small images keep their own pixels; only large ones are scaled down.
            auto placed = juce::RectanglePlacement (juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize)
                              .appliedTo (image.getBounds().toFloat(), thumbArea.toFloat()).toNearestInt();

            if (image.hasAlphaChannel())
                checkerboard (g, placed);

            // placed already has the image's proportions, so stretching fills it without
            // distorting the picture.
            g.drawImage (image, placed.toFloat(), juce::RectanglePlacement::stretchToFit);
            g.setColour (juce::Colours::black);
            g.drawRect (placed.expanded (1), 1);
            description = juce::String (image.getWidth()) + " x " + juce::String (image.getHeight())
                        + (image.hasAlphaChannel() ? " RGBA, " : " RGB, ") + juce::File::descriptionOfSizeInBytes (size);
        }
        else
        {
            ++failures;
        }

        auto label = cell.withTrimmedTop (thumbHeight);
        g.setColour (juce::Colours::white);
        g.setFont (juce::Font (15.0f, juce::Font::bold));
        // The name is looked up with the same index i as the resource and takes the top 20 pixels
        // of the label; the description fills the rest.
        g.drawFittedText (KorvaneArtwork::originalFilenames[i], label.removeFromTop (20), juce::Justification::centred, 1);
        g.setColour (juce::Colours::lightgrey);
        g.setFont (juce::Font (13.0f));
        g.drawFittedText (description, label, juce::Justification::centred, 1);
    }

    // An output stream appends to a file that is there, so the old sheet is removed first.
    target.deleteFile();
    juce::FileOutputStream out (target);

    if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (sheet, out))
    {
        std::cerr << "calderine-contact-sheet: cannot write " << target.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "wrote " << target.getFullPathName() << "\n";
    // The sheet is still written when some images failed to decode, but the exit code is then 1.
    return failures == 0 ? 0 : 1;
}
