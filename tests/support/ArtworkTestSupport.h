/*
 * Lists 37 artwork files in a fixed order, each pairing a list name, a file name and the generated
 * byte array with the width, height and alpha expected of the decoded image. entryFor finds a row
 * by file name and decode turns that row's bytes into an image through the framework's image
 * cache. pngLength works on raw bytes, walking PNG chunks to find where the IEND chunk ends
 * without decoding anything.
 */
#pragma once

#include "KorvaneArtwork.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

// The catalogue as the product documents it, in order, with the generated arrays beside it.
namespace artworktest
{

struct Entry
{
    const char* listName;
    const char* fileName;
    // The address of the generated array's pointer, dereferenced in `decode`.
    const char* const* data;
    int size;
    int width;
    int height;
    bool hasAlpha;
};

// Builds a row from the bare name: `background` gives the list name "background_png" and reads the
// generated `background_png` array and `background_pngSize`.
#define CALDERINE_ARTWORK_ENTRY(name, file, w, h, alpha) \
    Entry { #name "_png", file, &KorvaneArtwork::name##_png, KorvaneArtwork::name##_pngSize, w, h, alpha }

inline const std::array<Entry, 37>& entries()
{
    // A function-local static, built once on first use and then shared by every caller.
    static const std::array<Entry, 37> table {{
        CALDERINE_ARTWORK_ENTRY (background, "background.png", 1448, 1086, true),
        CALDERINE_ARTWORK_ENTRY (foreground, "foreground.png", 1448, 1086, true),
        CALDERINE_ARTWORK_ENTRY (backgroundredo, "background-redo.png", 1448, 1086, false),
        CALDERINE_ARTWORK_ENTRY (referencemockup, "reference-mockup.png", 1448, 1086, false),
        CALDERINE_ARTWORK_ENTRY (referenceplatform, "reference-platform.png", 1448, 1086, true),
        CALDERINE_ARTWORK_ENTRY (bypassclean, "bypass-clean.png", 1448, 1086, false),
        CALDERINE_ARTWORK_ENTRY (korvane_atlas, "korvane_atlas.png", 1376, 1248, true),
        CALDERINE_ARTWORK_ENTRY (tambourine_happy_atlas, "tambourine_happy_atlas.png", 838, 988, true),
        CALDERINE_ARTWORK_ENTRY (tambourine_backflip_atlas, "tambourine_backflip_atlas.png", 1461, 1686, true),
        CALDERINE_ARTWORK_ENTRY (tambourine_nervous_atlas, "tambourine_nervous_atlas.png", 3318, 494, true),
        CALDERINE_ARTWORK_ENTRY (bass_drum_panic_atlas, "bass_drum_panic_atlas.png", 3155, 1262, true),
        CALDERINE_ARTWORK_ENTRY (bass_drum_idle_atlas, "bass_drum_idle_atlas.png", 1078, 898, true),
        CALDERINE_ARTWORK_ENTRY (bass_drum_nervous_atlas, "bass_drum_nervous_atlas.png", 1893, 1632, true),
        CALDERINE_ARTWORK_ENTRY (main_body_fire_atlas, "main_body_fire_atlas.png", 2524, 1262, true),
        CALDERINE_ARTWORK_ENTRY (bass_guitar_panic_atlas, "bass_guitar_panic_atlas.png", 2524, 1262, true),
        CALDERINE_ARTWORK_ENTRY (bass_guitar_idle_atlas, "bass_guitar_idle_atlas.png", 1028, 1218, true),
        CALDERINE_ARTWORK_ENTRY (bass_guitar_slap_solo_atlas, "bass_guitar_slap_solo_atlas.png", 2312, 1761, true),
        CALDERINE_ARTWORK_ENTRY (bass_drum_nail_blow_atlas, "bass_drum_nail_blow_atlas.png", 2084, 836, true),
        CALDERINE_ARTWORK_ENTRY (cymbal_bow_atlas, "cymbal_bow_atlas.png", 1908, 1146, true),
        CALDERINE_ARTWORK_ENTRY (bass_guitar_nervous_atlas, "bass_guitar_nervous_atlas.png", 1028, 1218, true),
        CALDERINE_ARTWORK_ENTRY (small_attachment_fire_atlas, "small_attachment_fire_atlas.png", 954, 636, true),
        CALDERINE_ARTWORK_ENTRY (cymbal_panic_atlas, "cymbal_panic_atlas.png", 2524, 1893, true),
        CALDERINE_ARTWORK_ENTRY (cymbal_idle_atlas, "cymbal_idle_atlas.png", 1527, 539, true),
        CALDERINE_ARTWORK_ENTRY (cymbal_nervous_atlas, "cymbal_nervous_atlas.png", 1527, 1078, true),
        CALDERINE_ARTWORK_ENTRY (bottom_fire_atlas, "bottom_fire_atlas.png", 3040, 808, true),
        CALDERINE_ARTWORK_ENTRY (bottom_simmer_atlas, "bottom_simmer_atlas.png", 3040, 232, true),
        CALDERINE_ARTWORK_ENTRY (bottom_medium_atlas, "bottom_medium_atlas.png", 3040, 384, true),
        CALDERINE_ARTWORK_ENTRY (bottom_fire_background_patch, "bottom_fire_background_patch.png", 1416, 134, true),
        CALDERINE_ARTWORK_ENTRY (smoke_cover_atlas, "smoke_cover_atlas.png", 2848, 1524, false),
        CALDERINE_ARTWORK_ENTRY (smoke_puff, "smoke_puff.png", 260, 236, true),
        CALDERINE_ARTWORK_ENTRY (button_bypass, "button_bypass.png", 182, 71, false),
        CALDERINE_ARTWORK_ENTRY (button_details, "button_details.png", 159, 71, false),
        CALDERINE_ARTWORK_ENTRY (details_panel, "details_panel.png", 508, 628, true),
        CALDERINE_ARTWORK_ENTRY (details_texture, "details_texture.png", 508, 214, false),
        CALDERINE_ARTWORK_ENTRY (header_byline, "header_byline.png", 294, 37, false),
        CALDERINE_ARTWORK_ENTRY (readout_bezel, "readout_bezel.png", 166, 66, false),
        CALDERINE_ARTWORK_ENTRY (serious_background, "serious_background.png", 1448, 1086, false),
    }};
    return table;
}

#undef CALDERINE_ARTWORK_ENTRY

// A linear, case-sensitive search that returns the first matching row, or null for a file name not
// in the table.
inline const Entry* entryFor (const char* fileName)
{
    for (auto& e : entries())
        if (std::strcmp (e.fileName, fileName) == 0)
            return &e;
    return nullptr;
}

// The image decoded the way the editor decodes it.
inline juce::Image decode (const char* fileName)
{
    auto* e = entryFor (fileName);
    // An unknown file name gives an empty image; known names are decoded through the image cache,
    // keyed on the array's address.
    return e != nullptr ? juce::ImageCache::getFromMemory (*e->data, e->size) : juce::Image();
}

inline std::uint32_t bigEndian32 (const unsigned char* p)
{
    // Reads four bytes most significant first; bytes 00 00 01 00 give 256. Each byte is widened
    // before shifting.
    return (std::uint32_t) p[0] << 24 | (std::uint32_t) p[1] << 16 | (std::uint32_t) p[2] << 8 | p[3];
}

// Walks the PNG chunk by chunk. Returns the offset just past the IEND chunk, or 0 when the
// bytes are not a well-formed PNG within `limit` bytes.
inline size_t pngLength (const unsigned char* data, size_t limit)
{
    static const unsigned char signature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };

    // Anything shorter than the 8-byte signature, or starting differently, is not a PNG.
    if (limit < 8 || std::memcmp (data, signature, 8) != 0)
        return 0;

    // Chunks begin right after the signature.
    size_t at = 8;

    // Each chunk carries 12 bytes besides its data: 4 for the length, 4 for the type and 4 for the
    // CRC.
    while (at + 12 <= limit)
    {
        auto length = (size_t) bigEndian32 (data + at);

        // Written as a subtraction so it cannot overflow, since `at + 12 <= limit` here; with
        // limit 100 and at 8, a length of 81 needs 101 bytes and is rejected.
        if (length > limit - at - 12)
            return 0;

        // The type is read before `at` moves past the chunk.
        auto isEnd = std::memcmp (data + at + 4, "IEND", 4) == 0;
        at += 12 + length;

        // The result includes the IEND chunk's CRC and ignores any bytes after it.
        if (isEnd)
            return at;
    }

    // The bytes ran out before an IEND chunk.
    return 0;
}

} // namespace artworktest
