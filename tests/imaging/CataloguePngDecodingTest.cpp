// Decoding the artwork's PNG files: the pixels must be exactly those of the framework's decoder.

#include "imaging/CataloguePngDecoding.h"
#include "imaging/PageBackedImage.h"
#include "tests/support/ArtworkTestSupport.h"
#include "tests/support/StoredPixels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <vector>

#include <zlib.h>

namespace
{
// Lays out one PNG chunk: the body's length as four big-endian bytes, the four type letters, the
// body, then a big-endian CRC.
void appendChunk (std::vector<juce::uint8>& png, const char* type, const std::vector<juce::uint8>& body)
{
    const auto length = (juce::uint32) body.size();
    for (int shift = 24; shift >= 0; shift -= 8)
        png.push_back ((juce::uint8) (length >> shift));
    // The CRC covers the type and the body but not the length, so its range starts here.
    const auto start = png.size();
    png.insert (png.end(), type, type + 4);
    png.insert (png.end(), body.begin(), body.end());
    const auto crc = (juce::uint32) crc32 (0, png.data() + start, (uInt) (png.size() - start));
    for (int shift = 24; shift >= 0; shift -= 8)
        png.push_back ((juce::uint8) (crc >> shift));
}

// Aggregate-initialised in declaration order, so { 64, 30, 6, 8, 0, false, 17 } is 64×30 8-bit
// RGBA, not interlaced, no tRNS, in up to 17 IDAT chunks.
struct PngShape
{
    int width = 37, height = 23;
    int colourType = 6; // 0 grey, 2 RGB, 3 palette, 6 RGBA
    int bitDepth = 8;
    int interlace = 0;
    bool transparentColour = false;
    // How many IDAT chunks the compressed data is split into, at most.
    size_t idatPieces = 1;
};

// A PNG of noise, row y filtered with filter y % 5, so that every filter meets every kind of
// neighbour (including the first row, whose upper neighbours are zero).
std::vector<juce::uint8> makePng (const PngShape& shape)
{
    // Four channels for RGBA, three for RGB, one for grey and palette.
    const int channels = shape.colourType == 6 ? 4 : shape.colourType == 2 ? 3 : 1;
    // Bytes per whole pixel, the distance to the left neighbour in filtering; 8-bit RGBA gives 4,
    // 16-bit RGBA 8, and sub-byte depths are held to 1.
    const size_t bpp = (size_t) std::max (1, channels * shape.bitDepth / 8);
    // Bits rounded up to whole bytes: width 5 in 8-bit RGB gives (5 × 3 × 8 + 7) / 8 = 15.
    const size_t rowLength = ((size_t) shape.width * (size_t) channels * (size_t) shape.bitDepth + 7) / 8;

    // Seeded from the shape, so each shape gets its own noise and every run gets the same.
    juce::Random random (shape.width * 131 + shape.colourType);
    std::vector<juce::uint8> pixels (rowLength * (size_t) shape.height);
    // Few levels, evenly spaced, so that the Paeth predictor often meets ties (a + b = 2c), and
    // alpha that is zero, full or partial.
    static const juce::uint8 levels[] { 0, 10, 20, 30, 40, 131, 255 };
    for (auto& p : pixels)
        p = levels[random.nextInt ((int) std::size (levels))];
    // Palette indices stay within the four PLTE entries.
    if (shape.colourType == 3)
        for (auto& p : pixels)
            p = (juce::uint8) (p % 4);

    std::vector<juce::uint8> filtered;
    // Stands for the row above the first, whose bytes count as zero.
    const std::vector<juce::uint8> zeros (rowLength, 0);
    for (int y = 0; y < shape.height; ++y)
    {
        const auto* row = pixels.data() + (size_t) y * rowLength;
        const auto* above = y > 0 ? row - rowLength : zeros.data();
        // Interlaced files keep filter 0 on every row, which leaves each row's bytes unchanged.
        const int filter = shape.interlace == 0 ? y % 5 : 0;
        filtered.push_back ((juce::uint8) filter);
        for (size_t i = 0; i < rowLength; ++i)
        {
            // a is the byte one pixel to the left, b the one above and c the one above-left; a and
            // c are zero in the first pixel.
            const int a = i >= bpp ? row[i - bpp] : 0, b = above[i], c = i >= bpp ? above[i - bpp] : 0;
            const int p = a + b - c, pa = std::abs (p - a), pb = std::abs (p - b), pc = std::abs (p - c);
            // Filter 1 predicts from the left, 2 from above, 3 from their floored mean and 4 by
            // Paeth, whose ties go to a, then b, then c.
            const int predictor = filter == 0 ? 0 : filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2
                                : (pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
            // Wraps modulo 256: a byte of 10 predicted as 131 is stored as 135.
            filtered.push_back ((juce::uint8) (row[i] - predictor));
        }
    }

    // Sized for the worst case and cut to the real size once compressed.
    std::vector<juce::uint8> compressed (compressBound ((uLong) filtered.size()));
    auto compressedSize = (uLongf) compressed.size();
    compress2 (compressed.data(), &compressedSize, filtered.data(), (uLong) filtered.size(), 6);
    compressed.resize (compressedSize);

    std::vector<juce::uint8> png { 137, 80, 78, 71, 13, 10, 26, 10 };
    std::vector<juce::uint8> header;
    for (auto v : { (juce::uint32) shape.width, (juce::uint32) shape.height })
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back ((juce::uint8) (v >> shift));
    // Bit depth, colour type, compression method 0, filter method 0, then the interlace flag.
    header.insert (header.end(), { (juce::uint8) shape.bitDepth, (juce::uint8) shape.colourType, 0, 0, (juce::uint8) shape.interlace });
    appendChunk (png, "IHDR", header);
    if (shape.colourType == 3)
        appendChunk (png, "PLTE", { 255, 0, 0, 0, 255, 0, 0, 0, 255, 250, 250, 250 });
    if (shape.transparentColour)
        appendChunk (png, "tRNS", { 0, 255, 0, 255, 0, 255 });

    // The +1 keeps the count at or under idatPieces: 170 bytes in 17 pieces gives pieces of 11 and
    // 16 chunks.
    const size_t pieceSize = compressed.size() / shape.idatPieces + 1;
    for (size_t start = 0; start < compressed.size(); start += pieceSize)
        appendChunk (png, "IDAT", std::vector<juce::uint8> (compressed.begin() + (long) start,
                                                            compressed.begin() + (long) std::min (compressed.size(), start + pieceSize)));
    appendChunk (png, "IEND", {});
    return png;
}
} // namespace

// Each catalogue image must come from our decoder rather than the framework's and match the
// framework's pixels exactly.
TEST (CataloguePngDecoding, GivesTheFrameworksPixelsForEveryCatalogueImage)
{
    for (const auto& entry : artworktest::entries())
    {
        SCOPED_TRACE (entry.fileName);
        const auto ours = imaging::decodeCataloguePng (*entry.data, (size_t) entry.size);
        const auto framework = juce::ImageFileFormat::loadFrom (*entry.data, (size_t) entry.size);
        ASSERT_TRUE (ours.isValid());
        EXPECT_TRUE (imaging::isPageBacked (ours)) << "decoded by the framework instead";
        EXPECT_EQ (testsupport::differingStoredPixels (ours, framework), 0);
    }
}

// Every filter on every pixel layout libspng decodes here, IDAT data split anywhere, and the
// files handed on to the framework (grey, palette, 16 bits, interlaced, a transparent colour).
TEST (CataloguePngDecoding, GivesTheFrameworksPixelsForEveryKindOfFile)
{
    struct Case
    {
        const char* name;
        PngShape shape;
        bool byLibspng;
    };
    // Only the 8-bit RGB and RGBA cases without interlace or a transparent colour are expected
    // page-backed; the others must still match the framework pixel for pixel.
    const Case cases[] {
        { "RGBA", { 37, 23, 6 }, true },
        { "RGB", { 37, 23, 2 }, true },
        { "RGB, one byte of row padding", { 5, 11, 2 }, true },
        { "RGB, three bytes of row padding", { 7, 11, 2 }, true },
        { "RGBA, one pixel wide", { 1, 9, 6 }, true },
        { "RGBA, IDAT in many pieces", { 64, 30, 6, 8, 0, false, 17 }, true },
        { "grey", { 20, 10, 0 }, false },
        { "palette", { 20, 10, 3 }, false },
        { "16-bit RGBA", { 20, 10, 6, 16 }, false },
        { "interlaced RGBA", { 1, 1, 6, 8, 1 }, false }, // one pixel: the first pass holds it all
        { "RGB with a transparent colour", { 20, 10, 2, 8, 0, true }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto png = makePng (c.shape);
        const auto ours = imaging::decodeCataloguePng (png.data(), png.size());
        EXPECT_EQ (imaging::isPageBacked (ours), c.byLibspng);
        EXPECT_EQ (testsupport::differingStoredPixels (ours, juce::ImageFileFormat::loadFrom (png.data(), png.size())), 0);
    }
}

