#include "editor/CataloguePngDecoding.h"

#include "editor/PageMappedImage.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include <zlib.h>

namespace
{
juce::uint32 bigEndian32 (const juce::uint8* p)
{
    return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | (juce::uint32) p[3];
}

bool chunkIs (const juce::uint8* type, const char* name)
{
    return std::memcmp (type, name, 4) == 0;
}

juce::uint8 paeth (int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs (p - a), pb = std::abs (p - b), pc = std::abs (p - c);
    if (pa <= pb && pa <= pc)
        return (juce::uint8) a;
    return (juce::uint8) (pb <= pc ? b : c);
}

// Undoes one row's filter in place; `previous` is the row above after unfiltering (zeros for
// the first row). False for an unknown filter.
bool unfilter (int filter, juce::uint8* row, const juce::uint8* previous, size_t length, size_t bpp)
{
    switch (filter)
    {
        case 0:
            return true;
        case 1:
            for (size_t i = bpp; i < length; ++i)
                row[i] = (juce::uint8) (row[i] + row[i - bpp]);
            return true;
        case 2:
            for (size_t i = 0; i < length; ++i)
                row[i] = (juce::uint8) (row[i] + previous[i]);
            return true;
        case 3:
            for (size_t i = 0; i < length; ++i)
                row[i] = (juce::uint8) (row[i] + (((i >= bpp ? row[i - bpp] : 0) + previous[i]) >> 1));
            return true;
        case 4:
            for (size_t i = 0; i < length; ++i)
                row[i] = (juce::uint8) (row[i] + (i >= bpp ? paeth (row[i - bpp], previous[i], previous[i - bpp])
                                                           : previous[i]));
            return true;
        default:
            return false;
    }
}

// The raw deflate data of the IDAT chunks, in order, without their zlib header.
struct Header
{
    int width = 0, height = 0;
    bool alpha = false;
    std::vector<std::pair<const juce::uint8*, size_t>> data;
};

bool readChunks (const juce::uint8* bytes, size_t size, Header& header)
{
    static const juce::uint8 signature[] { 137, 80, 78, 71, 13, 10, 26, 10 };
    if (size < 8 || std::memcmp (bytes, signature, 8) != 0)
        return false;

    bool seenHeader = false, ended = false;
    for (size_t pos = 8; pos + 12 <= size && ! ended;)
    {
        const auto length = (size_t) bigEndian32 (bytes + pos);
        const auto* type = bytes + pos + 4;
        const auto* body = bytes + pos + 8;
        if (length > size - pos - 12)
            return false;

        if (chunkIs (type, "IHDR"))
        {
            if (length != 13)
                return false;
            const auto w = bigEndian32 (body), h = bigEndian32 (body + 4);
            const int depth = body[8], colour = body[9], compression = body[10], filter = body[11], interlace = body[12];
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
    return seenHeader && ended && ! header.data.empty();
}

juce::Image decodeSimplePng (const void* data, size_t size)
{
    Header header;
    if (! readChunks (static_cast<const juce::uint8*> (data), size, header))
        return {};

    const size_t bpp = header.alpha ? 4 : 3;
    const size_t rowLength = (size_t) header.width * bpp;

    z_stream stream {};
    // The two-byte zlib header is skipped and the stream read as raw deflate, which leaves the
    // trailing checksum unread.
    if (header.data.front().second < 2 || inflateInit2 (&stream, -MAX_WBITS) != Z_OK)
        return {};

    auto image = makePageMappedImage (header.alpha ? juce::Image::ARGB : juce::Image::RGB, header.width, header.height);
    bool ok = image.isValid();
    {
        const juce::Image::BitmapData target (image, juce::Image::BitmapData::writeOnly);
        std::vector<juce::uint8> rows (2 * (rowLength + 1), 0);
        juce::uint8* current = rows.data();
        juce::uint8* previous = rows.data() + rowLength + 1;

        size_t chunk = 0;
        stream.next_in = const_cast<Bytef*> (header.data[0].first + 2);
        stream.avail_in = (uInt) (header.data[0].second - 2);

        for (int y = 0; ok && y < header.height; ++y)
        {
            stream.next_out = current;
            stream.avail_out = (uInt) (rowLength + 1);
            while (ok && stream.avail_out > 0)
            {
                if (stream.avail_in == 0)
                {
                    if (++chunk >= header.data.size())
                    {
                        ok = false;
                        break;
                    }
                    stream.next_in = const_cast<Bytef*> (header.data[chunk].first);
                    stream.avail_in = (uInt) header.data[chunk].second;
                    continue;
                }
                const int result = inflate (&stream, Z_NO_FLUSH);
                if (result != Z_OK && ! (result == Z_STREAM_END && stream.avail_out == 0))
                    ok = false;
            }

            ok = ok && unfilter (current[0], current + 1, previous + 1, rowLength, bpp);
            if (! ok)
                break;

            const auto* src = current + 1;
            auto* dest = target.getLinePointer (y);
            if (header.alpha)
            {
                for (int x = 0; x < header.width; ++x, src += 4, dest += target.pixelStride)
                {
                    auto* pixel = reinterpret_cast<juce::PixelARGB*> (dest);
                    pixel->setARGB (src[3], src[0], src[1], src[2]);
                    pixel->premultiply();
                }
            }
            else
            {
                for (int x = 0; x < header.width; ++x, src += 3, dest += target.pixelStride)
                    reinterpret_cast<juce::PixelRGB*> (dest)->setARGB (0, src[0], src[1], src[2]);
            }
            std::swap (current, previous);
        }
    }
    inflateEnd (&stream);

    if (! ok)
        return {};
    image.getProperties()->set ("originalImageHadAlpha", header.alpha);
    return image;
}
} // namespace

juce::Image decodeCataloguePng (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};
    if (auto image = decodeSimplePng (data, size); image.isValid())
        return image;
    return juce::ImageFileFormat::loadFrom (data, size);
}
