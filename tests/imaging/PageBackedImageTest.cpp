// Images in pages of their own behave as software images: transparent at first, drawn into and
// read like any other, and copied into ordinary ones.
#include "imaging/PageBackedImage.h"

#include <gtest/gtest.h>

TEST (PageBackedImage, StartsTransparentTakesDrawingAndCopies)
{
    for (const auto format : { juce::Image::ARGB, juce::Image::RGB })
    {
        SCOPED_TRACE (format);
        auto image = imaging::makePageBackedImage (format, 37, 23);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getFormat(), format);
        EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 37, 23));
        EXPECT_EQ (image.getPixelAt (36, 22).getARGB(), format == juce::Image::RGB ? 0xff000000u : 0u);

        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::orange);
            g.fillRect (5, 6, 20, 10);
        }
        EXPECT_EQ (image.getPixelAt (10, 10), juce::Colours::orange);
        EXPECT_EQ (image.getPixelAt (30, 10).getAlpha(), format == juce::Image::RGB ? 255 : 0);

        const auto copy = image.createCopy();
        image.clear (image.getBounds(), juce::Colours::blue);
        EXPECT_EQ (copy.getPixelAt (10, 10), juce::Colours::orange);
        EXPECT_EQ (image.getPixelAt (10, 10), juce::Colours::blue);
    }
}
