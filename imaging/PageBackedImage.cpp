/*
 * Keeps image pixels in anonymous memory-mapped pages, wrapped in a pixel-data class that hands
 * them to the framework's bitmap access and software renderer and unmaps them when the image's
 * last reference goes. makePageBackedImage sizes the mapping with bytesFor and falls back to an
 * ordinary heap image when mapping fails. copyIntoPages and visiblePart let a caller keep only an
 * image's non-transparent part, and isPageBacked tells the two kinds of image apart.
 */
#include "imaging/PageBackedImage.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>

namespace imaging
{

namespace
{
    class PageBackedPixelData : public juce::ImagePixelData
    {
    public:
        PageBackedPixelData (juce::Image::PixelFormat format, int w, int h, void* pages, size_t bytes)
            : juce::ImagePixelData (format, w, h),
              pixelStride (format == juce::Image::RGB ? 3 : 4),
              lineStride ((pixelStride * juce::jmax (1, w) + 3) & ~3),
              data (static_cast<juce::uint8*> (pages)),
              size (bytes)
        {
        }

        ~PageBackedPixelData() override { munmap (data, size); }

        // Must work out the same line stride as the constructor, since the mapping is this many
        // bytes long and both munmap and the bitmap sizes depend on it; a width or height below 1
        // counts as 1.
        static size_t bytesFor (juce::Image::PixelFormat format, int w, int h)
        {
            const int stride = ((format == juce::Image::RGB ? 3 : 4) * juce::jmax (1, w) + 3) & ~3;
            return (size_t) stride * (size_t) juce::jmax (1, h);
        }

        std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
        {
            sendDataChangeMessage();
            return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (*this));
        }

        void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y, juce::Image::BitmapData::ReadWriteMode mode) override
        {
            // Points the bitmap at pixel (x, y). For an ARGB image 10 wide the line stride is 40,
            // so (2, 1) starts 8 + 40 = 48 bytes in, and size runs from there to the end of the
            // last line.
            const auto offset = (size_t) x * (size_t) pixelStride + (size_t) y * (size_t) lineStride;
            bitmap.data = data + offset;
            bitmap.size = (size_t) height * (size_t) lineStride - offset;
            bitmap.pixelFormat = pixelFormat;
            bitmap.lineStride = lineStride;
            bitmap.pixelStride = pixelStride;

            if (mode != juce::Image::BitmapData::readOnly)
                sendDataChangeMessage();
        }

        juce::ImagePixelData::Ptr clone() override
        {
            // The clone lives on the ordinary heap. Rows are copied one at a time because its line
            // stride may differ, and only width × pixelStride bytes of each row are copied, so the
            // padding is left out.
            juce::Image copy (pixelFormat, width, height, false, juce::SoftwareImageType());
            const juce::Image::BitmapData to (copy, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < height; ++y)
                std::memcpy (to.getLinePointer (y), data + (size_t) y * (size_t) lineStride, (size_t) (pixelStride * width));
            return copy.getPixelData();
        }

        std::unique_ptr<juce::ImageType> createType() const override { return std::make_unique<juce::SoftwareImageType>(); }

    private:
        const int pixelStride, lineStride;
        juce::uint8* const data;
        const size_t size;
    };
} // namespace

juce::Image makePageBackedImage (juce::Image::PixelFormat format, int width, int height)
{
    jassert (format == juce::Image::ARGB || format == juce::Image::RGB);
    const auto bytes = PageBackedPixelData::bytesFor (format, width, height);
    // Fresh anonymous pages read as zero: a transparent image with no clearing.
    auto* pages = mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // Without pages the image still works as a cleared heap image, but isPageBacked is then false
    // for it.
    if (pages == MAP_FAILED)
        return juce::Image (format, width, height, true, juce::SoftwareImageType());
    return juce::Image (new PageBackedPixelData (format, juce::jmax (1, width), juce::jmax (1, height), pages, bytes));
}

juce::Image copyIntoPages (const juce::Image& image, juce::Rectangle<int> part)
{
    auto result = makePageBackedImage (image.getFormat(), part.getWidth(), part.getHeight());
    const juce::Image::BitmapData from (image, part.getX(), part.getY(), part.getWidth(), part.getHeight());
    juce::Image::BitmapData to (result, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < part.getHeight(); ++y)
        std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t) (part.getWidth() * from.pixelStride));
    return result;
}

juce::Rectangle<int> visiblePart (const juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    int left = pixels.width, right = -1, top = pixels.height, bottom = -1;

    for (int y = 0; y < pixels.height; ++y)
    {
        // The pixels are read as ARGB, so the image must be ARGB. Each row's first and last
        // visible columns widen the bounds, and the first and last rows holding a visible pixel
        // give the top and bottom: visible pixels only at (3, 2) and (7, 5) give x 3, y 2, width
        // 5, height 4.
        const auto* row = reinterpret_cast<const juce::PixelARGB*> (pixels.getLinePointer (y));
        int first = -1, last = -1;
        for (int x = 0; x < pixels.width; ++x)
            if (row[x].getAlpha() != 0)
            {
                if (first < 0)
                    first = x;
                last = x;
            }

        if (first < 0)
            continue;
        left = std::min (left, first);
        right = std::max (right, last);
        top = std::min (top, y);
        bottom = y;
    }

    // When no pixel is visible, right is still -1 and left is still the width.
    if (right < left)
        return {};
    return { left, top, right - left + 1, bottom - top + 1 };
}

bool isPageBacked (const juce::Image& image)
{
    return dynamic_cast<const PageBackedPixelData*> (image.getPixelData()) != nullptr;
}

} // namespace imaging
