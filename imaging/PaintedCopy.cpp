/*
 * Paints a picture once into an image covering its area and keeps it, with its position, for
 * drawing unscaled later; contextUsesCopies limits this to software renderers at one pixel per
 * device pixel.
 */
#include "imaging/PaintedCopy.h"

#include "imaging/PageBackedImage.h"

namespace imaging
{

bool contextUsesCopies (juce::Graphics& g)
{
    auto& context = g.getInternalContext();
    return dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&context) != nullptr
           && context.getPhysicalPixelScaleFactor() == 1.0f;
}

PaintedCopy PaintedCopy::paint (juce::Rectangle<int> area, const std::function<void (juce::Graphics&)>& painting, bool opaque)
{
    PaintedCopy copy;
    if (area.isEmpty())
        return copy;

    // Any painting but an opaque one is made first into an ordinary image (the heap has warm
    // memory for it), and only its visible part is kept.
    auto image = opaque ? makePageBackedImage (juce::Image::RGB, area.getWidth(), area.getHeight())
                        : juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        // Shifts the painting so that the area's corner lands on the image's (0, 0).
        g.setOrigin (-area.getPosition());
        painting (g);
    }

    const auto part = opaque ? image.getBounds() : visiblePart (image);
    if (part.isEmpty())
        return copy;

    copy.image = opaque ? image : copyIntoPages (image, part);
    // An area at (100, 50) whose visible part starts at (4, 2) in the image is drawn at (104, 52).
    copy.position = area.getPosition() + part.getPosition();
    return copy;
}

void PaintedCopy::drawTo (juce::Graphics& g) const
{
    if (image.isValid())
        g.drawImageAt (image, position.x, position.y, false);
}

size_t PaintedCopy::bytes() const
{
    if (! image.isValid())
        return 0;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    // Line padding is counted: an RGB copy 5 wide and 2 tall takes 16 × 2 = 32 bytes.
    return (size_t) pixels.lineStride * (size_t) pixels.height;
}

} // namespace imaging
