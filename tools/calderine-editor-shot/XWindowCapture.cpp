#include "tools/calderine-editor-shot/XWindowCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace xwindowcapture
{
namespace
{
    // The position of the lowest set bit of a channel mask and the channel's width in bits.
    struct Channel
    {
        explicit Channel (unsigned long m) : mask (m)
        {
            while (m != 0 && (m & 1) == 0)
            {
                m >>= 1;
                ++shift;
            }
            while ((m & 1) != 0)
            {
                m >>= 1;
                ++bits;
            }
        }

        juce::uint8 read (unsigned long pixel) const
        {
            if (bits == 0)
                return 0;
            const auto value = (pixel & mask) >> shift;
            const auto top = (1ul << bits) - 1;
            return (juce::uint8) ((value * 255 + top / 2) / top);
        }

        unsigned long mask;
        int shift = 0, bits = 0;
    };
} // namespace

juce::Image capture (unsigned long window, juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return {};

    // A connection of our own: window ids are the server's, so any client may read them.
    const std::unique_ptr<Display, int (*) (Display*)> display (XOpenDisplay (nullptr), XCloseDisplay);
    if (display == nullptr)
        return {};

    // A window that is gone, or an area outside it, is an X error, not a crash.
    const auto previousHandler = XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    XImage* const image = XGetImage (display.get(), (Window) window, area.getX(), area.getY(), (unsigned) area.getWidth(),
                                     (unsigned) area.getHeight(), AllPlanes, ZPixmap);
    XSync (display.get(), False);
    XSetErrorHandler (previousHandler);

    if (image == nullptr)
        return {};

    const Channel red (image->red_mask), green (image->green_mask), blue (image->blue_mask);
    juce::Image result (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    {
        juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto pixel = XGetPixel (image, x, y);
                pixels.setPixelColour (x, y, juce::Colour (red.read (pixel), green.read (pixel), blue.read (pixel)));
            }
    }

    XDestroyImage (image);
    return result;
}

} // namespace xwindowcapture
