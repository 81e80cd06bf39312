/*
 * Keeps one painted copy per picture key for the current size: a size change drops them all, and
 * draw paints each key once, then only copies it.
 */
#include "editor/PrescaledPictures.h"

void PrescaledPictures::useForSize (int newWidth, int newHeight)
{
    if (size.changeTo (newWidth, newHeight))
        clear();
}

void PrescaledPictures::draw (juce::Graphics& g, size_t key, juce::Rectangle<int> area,
                              const std::function<void (juce::Graphics&)>& paintPicture, bool opaque)
{
    if (! imaging::contextUsesCopies (g))
    {
        const juce::Graphics::ScopedSaveState state (g);
        paintPicture (g);
        return;
    }

    // Keys may arrive in any order: drawing key 3 first makes room for keys 0 to 3, and the others
    // stay unmade.
    if (key >= pictures.size())
        pictures.resize (key + 1);

    auto& picture = pictures[key];
    if (! picture.made)
    {
        // Set before painting, so a picture whose copy comes out empty is not painted again at
        // this size.
        picture.made = true;
        picture.copy = imaging::PaintedCopy::paint (area, paintPicture, opaque);
    }

    picture.copy.drawTo (g);
}

void PrescaledPictures::clear()
{
    pictures.clear();
}

size_t PrescaledPictures::pictureCount() const noexcept
{
    size_t n = 0;
    // A made picture whose copy is empty is not counted.
    for (const auto& p : pictures)
        n += p.copy.isEmpty() ? 0 : 1;
    return n;
}

size_t PrescaledPictures::bytesHeld() const
{
    size_t n = 0;
    for (const auto& p : pictures)
        n += p.copy.bytes();
    return n;
}
