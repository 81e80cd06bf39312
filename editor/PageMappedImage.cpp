/*
 * Image pixels stored in anonymous private memory mappings instead of the framework's usual
 * allocation. makePageMappedImage maps the pages and wraps them in PageMappedPixelData, which
 * unmaps them when the last image sharing it is released. Rows are padded to a multiple of four
 * bytes. Drawing goes through the software renderer on these same pixels, clones get their own
 * mapping when one can be made, and isPageMapped tells such images apart.
 */
#include "editor/PageMappedImage.h"

#include <cstring>

#include <sys/mman.h>

namespace
{
class PageMappedPixelData : public juce::ImagePixelData
{
public:
    PageMappedPixelData (juce::Image::PixelFormat formatToUse, int w, int h, void* pages, size_t size)
        : juce::ImagePixelData (formatToUse, w, h),
          pixels (static_cast<juce::uint8*> (pages)),
          mappedSize (size),
          pixelStride (strideFor (formatToUse)),
          lineStride (lineStrideFor (formatToUse, w))
    {
    }

    ~PageMappedPixelData() override
    {
        munmap (pixels, mappedSize);
    }

    // Bytes per pixel: 3 for RGB, 4 for ARGB, 1 for any other format.
    static int strideFor (juce::Image::PixelFormat f) { return f == juce::Image::RGB ? 3 : (f == juce::Image::ARGB ? 4 : 1); }
    // Rounds each row up to four bytes: RGB at width 5 is 15 bytes, padded to 16.
    static int lineStrideFor (juce::Image::PixelFormat f, int w) { return (strideFor (f) * juce::jmax (1, w) + 3) & ~3; }

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        // A context that is handed out can write, so listeners are told before drawing.
        sendDataChangeMessage();
        return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (*this));
    }

    void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y, juce::Image::BitmapData::ReadWriteMode mode) override
    {
        // For ARGB at width 10 (row stride 40), pixel (2, 1) starts at 8 + 40 = 48 bytes.
        const auto offset = (size_t) x * (size_t) pixelStride + (size_t) y * (size_t) lineStride;
        bitmap.data = pixels + offset;
        bitmap.size = (size_t) (height * lineStride) - offset;
        bitmap.pixelFormat = pixelFormat;
        bitmap.lineStride = lineStride;
        bitmap.pixelStride = pixelStride;

        // Only writable access notifies, so read-only scans do not mark the image changed.
        if (mode != juce::Image::BitmapData::readOnly)
            sendDataChangeMessage();
    }

    juce::ImagePixelData::Ptr clone() override
    {
        // Falls back to an ordinary image when the mapping fails. Only the pixel bytes of each row
        // are copied, not the padding.
        auto copy = makePageMappedImage (pixelFormat, width, height);
        if (! copy.isValid())
            copy = juce::Image (pixelFormat, width, height, false);
        const juce::Image::BitmapData target (copy, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
            std::memcpy (target.getLinePointer (y), pixels + (size_t) y * (size_t) lineStride,
                         (size_t) (pixelStride * width));
        return copy.getPixelData();
    }

    std::unique_ptr<juce::ImageType> createType() const override { return std::make_unique<juce::NativeImageType>(); }

private:
    juce::uint8* pixels;
    size_t mappedSize;
    const int pixelStride, lineStride;

    JUCE_LEAK_DETECTOR (PageMappedPixelData)
};
} // namespace

juce::Image makePageMappedImage (juce::Image::PixelFormat format, int width, int height)
{
    // Non-positive sizes and an unknown format give an invalid image without mapping anything.
    if (width <= 0 || height <= 0 || format == juce::Image::UnknownFormat)
        return {};

    const auto size = (size_t) PageMappedPixelData::lineStrideFor (format, width) * (size_t) height;
    // Anonymous mappings start zero-filled, so a new image is cleared without a separate pass.
    void* pages = mmap (nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED)
        return {};

    return juce::Image (new PageMappedPixelData (format, width, height, pages, size));
}

bool isPageMapped (const juce::Image& image)
{
    // Only images made by makePageMappedImage, or cloned from one with a successful mapping, carry
    // this pixel data.
    return dynamic_cast<const PageMappedPixelData*> (image.getPixelData()) != nullptr;
}
