/*
 * Decodes PNG bytes into a juce::Image. A fast path covers only 8-bit, non-interlaced RGB or RGBA
 * images that have no palette or transparency chunk; anything else, and any failure on the way,
 * goes to the framework's own image loader. readChunks checks the signature and header and
 * collects the IDAT ranges. decodeSimplePng joins those ranges in scratch pages and inflates them
 * with libdeflate, into the image's own pixel memory when the rows fit there. It then unfilters
 * each row through a two-row buffer and writes the pixels, premultiplied when there is alpha. With
 * SSE2, the Sub, Average and Paeth filters and most premultiplying run in vector lanes.
 */
#include "editor/CataloguePngDecoding.h"

#include "editor/PageMappedImage.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include <libdeflate.h>
#include <sys/mman.h>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace
{
// PNG stores chunk lengths and image sizes most significant byte first, e.g. the bytes 00 00 00 0D
// read as 13.
juce::uint32 bigEndian32 (const juce::uint8* p)
{
    return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | (juce::uint32) p[3];
}

bool chunkIs (const juce::uint8* type, const char* name)
{
    return std::memcmp (type, name, 4) == 0;
}

#if defined(__SSE2__)
// The Sub, Average and Paeth filters predict each pixel from the one just decoded, so they run
// pixel by pixel; each pixel's channels are handled side by side in 16-bit lanes.
template <size_t bpp>
__m128i loadPixel (const juce::uint8* p)
{
    // Only bpp bytes are copied into a zeroed word, so a 3-byte pixel never reads past the row's
    // end and its fourth lane stays zero.
    juce::uint32 v = 0;
    std::memcpy (&v, p, bpp);
    return _mm_cvtsi32_si128 ((int) v);
}

template <size_t bpp>
void storePixel (juce::uint8* p, __m128i v)
{
    // Writes back only bpp bytes, so with 3-byte pixels the next pixel's still-filtered first byte
    // is left alone.
    const auto x = (juce::uint32) _mm_cvtsi128_si32 (v);
    std::memcpy (p, &x, bpp);
}

template <size_t bpp, int filter>
void unfilterPixels (juce::uint8* row, const juce::uint8* previous, size_t length)
{
    const __m128i zero = _mm_setzero_si128();
    // Both start at zero because the first pixel has no left neighbour; 16-bit lanes keep sums and
    // differences from wrapping.
    __m128i a = zero, c = zero; // left and upper-left, 16-bit lanes

    for (size_t i = 0; i < length; i += bpp)
    {
        const __m128i raw = loadPixel<bpp> (row + i);
        __m128i predictor;

        if constexpr (filter == 1)
        {
            predictor = a;
        }
        else if constexpr (filter == 3)
        {
            const __m128i b = _mm_unpacklo_epi8 (loadPixel<bpp> (previous + i), zero);
            // The sum is at most 510, so it fits a 16-bit lane, e.g. a 200 and b 101 give 301 >> 1
            // = 150.
            predictor = _mm_srli_epi16 (_mm_add_epi16 (a, b), 1);
        }
        else
        {
            const __m128i b = _mm_unpacklo_epi8 (loadPixel<bpp> (previous + i), zero);
            // With p = a + b - c: p - a = b - c, p - b = a - c, and p - c is their sum; absolutes
            // come from max (x, -x). For example, a 10, b 20, c 15 give pa 5, pb 5, pc 0, so c is
            // taken.
            const __m128i pa0 = _mm_sub_epi16 (b, c); // p - a
            const __m128i pb0 = _mm_sub_epi16 (a, c); // p - b
            const __m128i pc0 = _mm_add_epi16 (pa0, pb0); // p - c
            const __m128i pa = _mm_max_epi16 (pa0, _mm_sub_epi16 (zero, pa0));
            const __m128i pb = _mm_max_epi16 (pb0, _mm_sub_epi16 (zero, pb0));
            const __m128i pc = _mm_max_epi16 (pc0, _mm_sub_epi16 (zero, pc0));
            const __m128i smallest = _mm_min_epi16 (pc, _mm_min_epi16 (pa, pb));
            const __m128i takeA = _mm_cmpeq_epi16 (smallest, pa);
            // Ties prefer a, then b, then c, matching the scalar paeth lambda below.
            const __m128i takeB = _mm_andnot_si128 (takeA, _mm_cmpeq_epi16 (smallest, pb));
            const __m128i takeC = _mm_andnot_si128 (_mm_or_si128 (takeA, takeB), _mm_set1_epi16 (-1));
            predictor = _mm_or_si128 (_mm_or_si128 (_mm_and_si128 (takeA, a), _mm_and_si128 (takeB, b)), _mm_and_si128 (takeC, c));
            // The current upper pixel becomes the next pixel's upper-left; only Paeth needs c.
            c = b;
        }

        // Every predictor lane is at most 255, so packing loses nothing; the byte add then wraps
        // mod 256, e.g. raw 200 plus predictor 100 stores 44.
        const __m128i decoded = _mm_add_epi8 (raw, _mm_packus_epi16 (predictor, zero));
        storePixel<bpp> (row + i, decoded);
        a = _mm_unpacklo_epi8 (decoded, zero);
    }
}

// Four RGBA pixels to premultiplied ARGB as juce::PixelARGB::premultiply makes them: each colour
// channel c becomes (c * alpha + 127) >> 8, except under full alpha, where it stays.
void premultiplyFourPixels (const juce::uint8* rgba, juce::uint8* argb)
{
    const __m128i zero = _mm_setzero_si128();
    // The 127 rounds the scaled value, e.g. channel 200 under alpha 128: (25600 + 127) >> 8 = 100;
    // the largest sum, 65152, still fits an unsigned 16-bit lane under the logical shift.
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
        // A lane keeps its value when its pixel is fully opaque, or when it is an alpha lane, so
        // alpha itself is never scaled.
        const __m128i keep = _mm_or_si128 (_mm_cmpeq_epi16 (alpha, full), alphaLanes);
        return _mm_or_si128 (_mm_and_si128 (keep, two), _mm_andnot_si128 (keep, scaled));
    };

    // Each half holds two pixels; all results are at most 255, so the final pack loses nothing.
    const __m128i low = convert (_mm_unpacklo_epi8 (pixels, zero));
    const __m128i high = convert (_mm_unpackhi_epi8 (pixels, zero));
    _mm_storeu_si128 (reinterpret_cast<__m128i*> (argb), _mm_packus_epi16 (low, high));
}
#endif

// Undoes one row's filter in place; `previous` is the row above after unfiltering (zeros for
// the first row). False for an unknown filter.
bool unfilter (int filter, juce::uint8* row, const juce::uint8* previous, size_t length, size_t bpp)
{
    switch (filter)
    {
        case 0:
            return true;
        // Up adds only the byte above, so a plain byte loop does it.
        case 2:
            for (size_t i = 0; i < length; ++i)
                row[i] = (juce::uint8) (row[i] + previous[i]);
            return true;
        case 1:
        case 3:
        case 4:
#if defined(__SSE2__)
            // bpp is only ever 3 or 4, since readChunks accepts only colour types 2 and 6.
            if (bpp == 4)
                filter == 1 ? unfilterPixels<4, 1> (row, previous, length)
                            : filter == 3 ? unfilterPixels<4, 3> (row, previous, length) : unfilterPixels<4, 4> (row, previous, length);
            else
                filter == 1 ? unfilterPixels<3, 1> (row, previous, length)
                            : filter == 3 ? unfilterPixels<3, 3> (row, previous, length) : unfilterPixels<3, 4> (row, previous, length);
            return true;
#else
            const auto paeth = [] (int a, int b, int c)
            {
                const int p = a + b - c;
                const int pa = std::abs (p - a), pb = std::abs (p - b), pc = std::abs (p - c);
                return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
            };
            for (size_t i = 0; i < length; ++i)
            {
                // Bytes left of i are already decoded because i rises; the first pixel sees zero
                // to its left and upper-left.
                const int left = i >= bpp ? row[i - bpp] : 0;
                const int upperLeft = i >= bpp ? previous[i - bpp] : 0;
                const int predictor = filter == 1 ? left : filter == 3 ? (left + previous[i]) >> 1
                                                                       : paeth (left, previous[i], upperLeft);
                row[i] = (juce::uint8) (row[i] + predictor);
            }
            return true;
#endif
        default:
            // A filter byte above 4 fails the whole decode, which sends the caller to the
            // fallback.
            return false;
    }
}

// The image's size and layout, and the IDAT chunks' data in order.
struct Header
{
    int width = 0, height = 0;
    bool alpha = false;
    // Pointers into the caller's bytes, not copies, so they are valid only while that input is.
    std::vector<std::pair<const juce::uint8*, size_t>> data;
};

bool readChunks (const juce::uint8* bytes, size_t size, Header& header)
{
    static const juce::uint8 signature[] { 137, 80, 78, 71, 13, 10, 26, 10 };
    // Input shorter than the signature, or not starting with it, is rejected.
    if (size < 8 || std::memcmp (bytes, signature, 8) != 0)
        return false;

    bool seenHeader = false, ended = false;
    // Each chunk is 12 framing bytes (length, type, trailing four) plus its body; the loop stops
    // at IEND or when fewer than 12 bytes remain.
    for (size_t pos = 8; pos + 12 <= size && ! ended;)
    {
        const auto length = (size_t) bigEndian32 (bytes + pos);
        const auto* type = bytes + pos + 4;
        const auto* body = bytes + pos + 8;
        // Written this way so pos + 12 + length cannot overflow; the loop condition keeps size -
        // pos - 12 from wrapping, e.g. size 100 and pos 80 allow at most 8 body bytes.
        if (length > size - pos - 12)
            return false;

        if (chunkIs (type, "IHDR"))
        {
            if (length != 13)
                return false;
            const auto w = bigEndian32 (body), h = bigEndian32 (body + 4);
            const int depth = body[8], colour = body[9], compression = body[10], filter = body[11], interlace = body[12];
            // Sizes above 32768 on either side, other bit depths, other colour types, and
            // interlacing all go to the fallback.
            if (w == 0 || h == 0 || w > 32768 || h > 32768 || depth != 8 || (colour != 2 && colour != 6)
                || compression != 0 || filter != 0 || interlace != 0)
                return false;
            header.width = (int) w;
            header.height = (int) h;
            header.alpha = colour == 6;
            seenHeader = true;
        }
        else if (chunkIs (type, "tRNS") || chunkIs (type, "PLTE"))
        {
            return false; // a transparent colour or a palette: the framework's decoder handles those
        }
        else if (chunkIs (type, "IDAT"))
        {
            header.data.emplace_back (body, length);
        }
        else if (chunkIs (type, "IEND"))
        {
            ended = true;
        }
        pos += length + 12;
    }
    // Needs a header, an IEND and at least one IDAT; whatever follows IEND is ignored.
    return seenHeader && ended && ! header.data.empty();
}

// Scratch memory in pages of its own, handed straight back (it never raises the allocator's
// idea of what to keep).
class ScratchPages
{
public:
    // A size of zero maps nothing and a failed mmap is turned into null, so callers test data()
    // before use.
    explicit ScratchPages (size_t size)
        : bytes (size == 0 ? nullptr : mmap (nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)),
          length (size)
    {
        if (bytes == MAP_FAILED)
            bytes = nullptr;
    }

    ~ScratchPages()
    {
        if (bytes != nullptr)
            munmap (bytes, length);
    }

    juce::uint8* data() const { return static_cast<juce::uint8*> (bytes); }

private:
    void* bytes;
    size_t length;

    JUCE_DECLARE_NON_COPYABLE (ScratchPages)
};

juce::Image decodeSimplePng (const void* data, size_t size)
{
    Header header;
    if (! readChunks (static_cast<const juce::uint8*> (data), size, header))
        return {};

    const size_t bpp = header.alpha ? 4 : 3;
    const size_t rowLength = (size_t) header.width * bpp;
    // Each inflated row is one filter byte plus rowLength, e.g. 100×2 RGBA gives (400 + 1) × 2 =
    // 802.
    const size_t rawSize = (rowLength + 1) * (size_t) header.height;

    // The IDAT chunks' data joined, less the two-byte zlib header and the four-byte checksum at
    // the end: the bare deflate stream.
    size_t streamSize = 0;
    for (const auto& piece : header.data)
        streamSize += piece.second;
    // Fewer than 6 bytes cannot hold the zlib header and checksum, and this also keeps streamSize
    // - 6 from wrapping.
    if (streamSize < 6)
        return {};
    ScratchPages stream (streamSize);
    if (stream.data() == nullptr)
        return {};
    size_t joined = 0;
    for (const auto& piece : header.data)
    {
        std::memcpy (stream.data() + joined, piece.first, piece.second);
        joined += piece.second;
    }

    // The inflated rows go into the image's own pages when they fit there (each row's pixels
    // then land at or before where its filtered bytes were), else into scratch pages.
    const auto format = header.alpha ? juce::Image::ARGB : juce::Image::RGB;
    // Rounds each row up to a multiple of 4 bytes, e.g. RGB width 5: 15 becomes 16; checked
    // against the framework's real stride below.
    const size_t lineStride = (size_t) (((header.alpha ? 4 : 3) * header.width + 3) & ~3);
    // Always true for RGBA (4w ≤ 4w + 1); for RGB only when the width mod 4 is 0 or 1, e.g. width
    // 6 gives stride 20 against 19.
    const bool inPlace = lineStride <= rowLength + 1;
    const size_t imageBytes = lineStride * (size_t) header.height;
    // The last argument is how far the inflated rows outgrow the pixels when inflated in place,
    // e.g. 802 - 800 = 2 for 100×2 RGBA, and 0 otherwise.
    auto image = makePageMappedImage (format, header.width, header.height, inPlace && rawSize > imageBytes ? rawSize - imageBytes : 0);
    if (! image.isValid())
        return {};

    const juce::Image::BitmapData target (image, juce::Image::BitmapData::writeOnly);
    // The in-place layout depends on this exact stride, so any other stride gives up.
    if ((size_t) target.lineStride != lineStride)
        return {};
    ScratchPages separate (inPlace ? 0 : rawSize);
    juce::uint8* raw = inPlace ? target.data : separate.data();
    if (raw == nullptr)
        return {};

    auto* decompressor = libdeflate_alloc_decompressor();
    if (decompressor == nullptr)
        return {};
    // Skips the two header bytes and leaves off the four at the end; with a null size pointer,
    // libdeflate succeeds only when the output is exactly rawSize bytes.
    const auto result = libdeflate_deflate_decompress (decompressor, stream.data() + 2, streamSize - 6, raw, rawSize, nullptr);
    libdeflate_free_decompressor (decompressor);
    if (result != LIBDEFLATE_SUCCESS)
        return {};

    // previous starts as zeros, so the first row's Up, Average and Paeth see an all-zero row
    // above.
    std::vector<juce::uint8> rows (2 * (rowLength + 1), 0);
    juce::uint8* current = rows.data();
    juce::uint8* previous = rows.data() + rowLength + 1;

    for (int y = 0; y < header.height; ++y)
    {
        // The row is copied out before its pixels are written because, in place, writing row y may
        // overwrite its own raw bytes, though never the next row's.
        std::memcpy (current, raw + (size_t) y * (rowLength + 1), rowLength + 1);
        // current[0] is the row's filter type; the pixel bytes follow it.
        if (! unfilter (current[0], current + 1, previous + 1, rowLength, bpp))
            return {};

        const auto* src = current + 1;
        auto* dest = target.getLinePointer (y);
        if (header.alpha)
        {
            int x = 0;
#if defined(__SSE2__)
            // Four pixels, 16 bytes, per step; the scalar loop below finishes the rest.
            for (; x + 4 <= header.width; x += 4, src += 16, dest += 16)
                premultiplyFourPixels (src, dest);
#endif
            for (; x < header.width; ++x, src += 4, dest += 4)
            {
                auto* pixel = reinterpret_cast<juce::PixelARGB*> (dest);
                pixel->setARGB (src[3], src[0], src[1], src[2]);
                pixel->premultiply();
            }
        }
        else
        {
            for (int x = 0; x < header.width; ++x, src += 3, dest += 3)
                reinterpret_cast<juce::PixelRGB*> (dest)->setARGB (0, src[0], src[1], src[2]);
        }
        // The row just decoded becomes the one above for the next row.
        std::swap (current, previous);
    }

    image.getProperties()->set ("originalImageHadAlpha", header.alpha);
    return image;
}
} // namespace

juce::Image decodeCataloguePng (const void* data, size_t size)
{
    // Null or empty input returns an invalid image without trying the fallback.
    if (data == nullptr || size == 0)
        return {};
    // Any image the fast path rejects or fails on goes to the framework's loader instead.
    if (auto image = decodeSimplePng (data, size); image.isValid())
        return image;
    return juce::ImageFileFormat::loadFrom (data, size);
}
