#include "imaging/CataloguePngDecoding.h"

#include "imaging/PageBackedImage.h"

#include <memory>

#include <spng.h>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace imaging
{

namespace
{
#if defined(__SSE2__)
// Four RGBA pixels to premultiplied ARGB as juce::PixelARGB::premultiply makes them: each colour
// channel c becomes (c * alpha + 127) >> 8, except under full alpha, where it stays. `rgba` and
// `argb` may be the same memory.
void premultiplyFourPixels (const juce::uint8* rgba, juce::uint8* argb)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi16 (0x7f);
    const __m128i full = _mm_set1_epi16 (0xff);
    const __m128i alphaLanes = _mm_set_epi16 (-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i pixels = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (rgba));

    const auto convert = [&] (__m128i two)
    {
        // R G B A to B G R A, then each pixel's alpha in all four of its lanes.
        two = _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (two, _MM_SHUFFLE (3, 0, 1, 2)), _MM_SHUFFLE (3, 0, 1, 2));
        const __m128i alpha = _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (two, _MM_SHUFFLE (3, 3, 3, 3)), _MM_SHUFFLE (3, 3, 3, 3));
        const __m128i scaled = _mm_srli_epi16 (_mm_add_epi16 (_mm_mullo_epi16 (two, alpha), round), 8);
        const __m128i keep = _mm_or_si128 (_mm_cmpeq_epi16 (alpha, full), alphaLanes);
        return _mm_or_si128 (_mm_and_si128 (keep, two), _mm_andnot_si128 (keep, scaled));
    };

    const __m128i low = convert (_mm_unpacklo_epi8 (pixels, zero));
    const __m128i high = convert (_mm_unpackhi_epi8 (pixels, zero));
    _mm_storeu_si128 (reinterpret_cast<__m128i*> (argb), _mm_packus_epi16 (low, high));
}
#endif

// One decoded line of RGBA bytes to premultiplied ARGB, in place.
void rgbaToPremultipliedArgb (juce::uint8* line, int width)
{
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= width; x += 4, line += 16)
        premultiplyFourPixels (line, line);
#endif
    for (; x < width; ++x, line += 4)
    {
        auto* pixel = reinterpret_cast<juce::PixelARGB*> (line);
        pixel->setARGB (line[3], line[0], line[1], line[2]);
        pixel->premultiply();
    }
}

// One decoded line of RGB bytes to the framework's RGB pixels, in place.
void rgbToPixelRgb (juce::uint8* line, int width)
{
    for (int x = 0; x < width; ++x, line += 3)
        reinterpret_cast<juce::PixelRGB*> (line)->setARGB (0, line[0], line[1], line[2]);
}

struct ContextDeleter
{
    void operator() (spng_ctx* context) const { spng_ctx_free (context); }
};

using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

// A decoder on the file's bytes with its header read, if it is a file this decoder takes:
// 8-bit RGB or RGBA, not interlaced, no transparent colour (that turns an RGB file into an ARGB
// image, which the framework's decoder does).
Context openCataloguePng (const void* data, size_t size, spng_ihdr& header)
{
    Context context (spng_ctx_new (SPNG_CTX_IGNORE_ADLER32));
    if (context == nullptr)
        return {};
    auto* ctx = context.get();

    // The bytes are compiled into the program: no chunk checksums to check.
    if (spng_set_crc_action (ctx, SPNG_CRC_USE, SPNG_CRC_USE) != 0
        || spng_set_image_limits (ctx, 32768, 32768) != 0
        || spng_set_png_buffer (ctx, data, size) != 0)
        return {};

    if (spng_get_ihdr (ctx, &header) != 0)
        return {};
    const bool alpha = header.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    if (header.bit_depth != 8 || header.interlace_method != SPNG_INTERLACE_NONE
        || (! alpha && header.color_type != SPNG_COLOR_TYPE_TRUECOLOR))
        return {};

    spng_trns transparency {};
    if (spng_get_trns (ctx, &transparency) != SPNG_ECHUNKAVAIL)
        return {};
    return context;
}

juce::Image decodeWithSpng (const void* data, size_t size)
{
    spng_ihdr header {};
    auto context = openCataloguePng (data, size, header);
    if (context == nullptr)
        return {};
    auto* ctx = context.get();
    const bool alpha = header.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;

    const int width = (int) header.width, height = (int) header.height;
    auto image = makePageBackedImage (alpha ? juce::Image::ARGB : juce::Image::RGB, width, height);
    const juce::Image::BitmapData target (image, juce::Image::BitmapData::writeOnly);

    // Each row is decoded into its own line of the image and converted there while it is still
    // in the cache.
    const int format = alpha ? SPNG_FMT_RGBA8 : SPNG_FMT_RGB8;
    if (spng_decode_image (ctx, nullptr, 0, format, SPNG_DECODE_PROGRESSIVE) != 0)
        return {};

    const size_t rowBytes = (size_t) width * (alpha ? 4 : 3);
    for (int y = 0; y < height; ++y)
    {
        spng_row_info row {};
        if (spng_get_row_info (ctx, &row) != 0 || (int) row.row_num != y)
            return {};

        auto* line = target.getLinePointer (y);
        const int result = spng_decode_row (ctx, line, rowBytes);
        if (result != 0 && ! (result == SPNG_EOI && y == height - 1))
            return {};

        if (alpha)
            rgbaToPremultipliedArgb (line, width);
        else
            rgbToPixelRgb (line, width);
    }

    // The chunks after the image data up to the end, so that a file the framework's decoder
    // would refuse is not taken here either.
    if (spng_decode_chunks (ctx) != 0)
        return {};

    image.getProperties()->set ("originalImageHadAlpha", alpha);
    return image;
}
} // namespace

std::optional<CataloguePngShape> catalogueImageShape (const void* data, size_t size)
{
    spng_ihdr header {};
    if (data == nullptr || size == 0 || openCataloguePng (data, size, header) == nullptr)
        return std::nullopt;
    const bool alpha = header.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    return CataloguePngShape { alpha ? juce::Image::ARGB : juce::Image::RGB, (int) header.width, (int) header.height };
}

juce::Image decodeCataloguePng (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};
    if (auto image = decodeWithSpng (data, size); image.isValid())
        return image;
    return juce::ImageFileFormat::loadFrom (data, size);
}

} // namespace imaging
