#include "editor/PrescaledPictures.h"

#include "imaging/PageBackedImage.h"
#include "imaging/TransformedImageCache.h"

void PrescaledPictures::useForSize (int newWidth, int newHeight)
{
    if (newWidth == width && newHeight == height)
        return;

    clear();
    width = newWidth;
    height = newHeight;
}

void PrescaledPictures::draw (juce::Graphics& g, size_t key, juce::Rectangle<int> area,
                              const std::function<void (juce::Graphics&)>& paintPicture, bool opaque)
{
    if (! imaging::TransformedImageCache::contextUsesCopies (g))
    {
        const juce::Graphics::ScopedSaveState state (g);
        paintPicture (g);
        return;
    }

    if (key >= pictures.size())
        pictures.resize (key + 1);

    auto& picture = pictures[key];
    if (! picture.made)
    {
        picture.made = true;
        if (! area.isEmpty())
        {
            // An opaque picture is kept whole; any other is painted first into an ordinary image
            // (the heap has warm memory for it) and only its visible part kept.
            auto image = opaque ? imaging::makePageBackedImage (juce::Image::RGB, area.getWidth(), area.getHeight())
                                : juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType());
            {
                juce::Graphics pg (image);
                pg.setOrigin (-area.getPosition());
                paintPicture (pg);
            }

            const auto part = opaque ? image.getBounds() : imaging::visiblePart (image);
            if (! part.isEmpty())
            {
                picture.image = opaque ? image : imaging::copyIntoPages (image, part);
                picture.position = area.getPosition() + part.getPosition();
            }
        }
    }

    if (picture.image.isValid())
        g.drawImageAt (picture.image, picture.position.x, picture.position.y, false);
}

void PrescaledPictures::clear()
{
    pictures.clear();
}

size_t PrescaledPictures::pictureCount() const noexcept
{
    size_t n = 0;
    for (const auto& p : pictures)
        n += p.image.isValid() ? 1 : 0;
    return n;
}

size_t PrescaledPictures::bytesHeld() const noexcept
{
    size_t n = 0;
    for (const auto& p : pictures)
        if (p.image.isValid())
        {
            const juce::Image::BitmapData pixels (p.image, juce::Image::BitmapData::readOnly);
            n += (size_t) pixels.lineStride * (size_t) pixels.height;
        }
    return n;
}
