/*
 * Checks the embedded artwork catalogue against the support table of entries. It covers list order
 * and names, that each blob is a complete PNG whose header matches the entry, and how the named
 * lookups treat good, bad and null names. catalogueHash reproduces the lookup's 32-bit hash, so
 * the last test can show that a different string with an equal hash still finds a resource.
 */
#include "tests/support/ArtworkTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using artworktest::entries;

namespace
{
    // The documented lookup hash: h = 31 h + c over the name's bytes as signed chars, mod 2^32.
    std::uint32_t catalogueHash (const char* name)
    {
        // Example: "ab" hashes to 31 × 97 + 98 = 3105. A byte above 127 is taken as negative
        // first, and the sum then wraps modulo 2^32.
        std::uint32_t h = 0;
        for (; *name != 0; ++name)
            h = 31u * h + (std::uint32_t) (signed char) *name;
        return h;
    }
}

TEST (ArtworkCatalogue, ListsTheImagesInCatalogueOrder)
{
    // Each support entry must sit at the same index in both the name list and the filename list.
    ASSERT_EQ (KorvaneArtwork::namedResourceListSize, 37);

    for (size_t i = 0; i < entries().size(); ++i)
    {
        SCOPED_TRACE (entries()[i].fileName);
        EXPECT_STREQ (KorvaneArtwork::namedResourceList[i], entries()[i].listName);
        EXPECT_STREQ (KorvaneArtwork::originalFilenames[i], entries()[i].fileName);
    }
}

TEST (ArtworkCatalogue, EverySizeIsItsWholePngEndingWithIend)
{
    for (auto& e : entries())
    {
        SCOPED_TRACE (e.fileName);
        auto* bytes = reinterpret_cast<const unsigned char*> (*e.data);
        ASSERT_NE (bytes, nullptr);
        // A floor on the size keeps the reads below within the blob: header bytes up to offset 28
        // and the IEND tag 8 bytes before the end.
        ASSERT_GT (e.size, 57);

        // The chunks end exactly at the counted size, the last one is IEND, and the array
        // carries one uncounted zero byte after it.
        EXPECT_EQ (artworktest::pngLength (bytes, (size_t) e.size), (size_t) e.size);
        // The chunk type IEND is followed only by its 4-byte CRC, so it starts 8 bytes before the
        // end.
        EXPECT_EQ (std::memcmp (bytes + e.size - 8, "IEND", 4), 0);
        EXPECT_EQ (bytes[e.size], 0);
    }
}

TEST (ArtworkCatalogue, HeadersGiveTheTableSizeAndColourType)
{
    for (auto& e : entries())
    {
        SCOPED_TRACE (e.fileName);
        auto* bytes = reinterpret_cast<const unsigned char*> (*e.data);
        // Past the 8-byte signature and the 4-byte length, the IHDR type is at 12, then width at
        // 16, height at 20, bit depth at 24, colour type at 25 and interlace method at 28.
        ASSERT_EQ (std::memcmp (bytes + 12, "IHDR", 4), 0);
        EXPECT_EQ ((int) artworktest::bigEndian32 (bytes + 16), e.width);
        EXPECT_EQ ((int) artworktest::bigEndian32 (bytes + 20), e.height);
        EXPECT_EQ (bytes[24], 8);                      // bit depth
        EXPECT_EQ (bytes[25], e.hasAlpha ? 6 : 2);     // RGBA or RGB without alpha
        EXPECT_EQ (bytes[28], 0);                      // not interlaced
    }
}

TEST (ArtworkCatalogue, NamedLookupFindsEveryResource)
{
    for (auto& e : entries())
    {
        SCOPED_TRACE (e.listName);
        int size = -1;
        // The lookup must return the very pointer of the entry's data and write its byte count.
        EXPECT_EQ (KorvaneArtwork::getNamedResource (e.listName, size), *e.data);
        EXPECT_EQ (size, e.size);
        EXPECT_STREQ (KorvaneArtwork::getNamedResourceOriginalFilename (e.listName), e.fileName);
    }

    // One mapping is spelt out literally, so it does not rest only on the support table.
    EXPECT_STREQ (KorvaneArtwork::getNamedResourceOriginalFilename ("korvane_atlas_png"), "korvane_atlas.png");
}

TEST (ArtworkCatalogue, LookupByAnythingButAListNameFindsNothing)
{
    const char* misses[] = { "background.png", "Background_png", "BACKGROUND_PNG", "korvane_atlas_PNG",
                             "", "background_pn", "background_png ", "png" };

    for (auto* name : misses)
    {
        SCOPED_TRACE (name);
        // Starting at 123 shows that a miss actively writes 0 to the size.
        int size = 123;
        EXPECT_EQ (KorvaneArtwork::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
        EXPECT_EQ (KorvaneArtwork::getNamedResourceOriginalFilename (name), nullptr);
    }

    int size = 123;
    // A null name is also a plain miss, with the size still set to 0.
    EXPECT_EQ (KorvaneArtwork::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
    EXPECT_EQ (KorvaneArtwork::getNamedResourceOriginalFilename (nullptr), nullptr);
}

TEST (ArtworkCatalogue, LookupGoesByHashAlone)
{
    EXPECT_EQ (catalogueHash ("background_png"), 0x551aef98u);

    std::set<std::uint32_t> hashes;
    for (auto& e : entries())
        hashes.insert (catalogueHash (e.listName));
    // All list names hash to distinct values, so the hash alone can tell the entries apart.
    EXPECT_EQ (hashes.size(), entries().size());

    // Raising one byte by 1 and lowering the next by 31 keeps the hash: the name itself is
    // not compared, so this other string finds the backdrop.
    std::string twin = "background_png";
    // The byte at index 12 counts 31 times more than the last byte, so +1 there and -31 at index
    // 13 cancel out, giving "background_poH".
    twin[12] = (char) (twin[12] + 1);
    twin[13] = (char) (twin[13] - 31);
    ASSERT_EQ (catalogueHash (twin.c_str()), 0x551aef98u);

    int size = 0;
    EXPECT_EQ (KorvaneArtwork::getNamedResource (twin.c_str(), size), KorvaneArtwork::background_png);
    EXPECT_EQ (size, KorvaneArtwork::background_pngSize);
    // The filename lookup refuses the twin that getNamedResource accepted, so it does not go by
    // the hash alone.
    EXPECT_EQ (KorvaneArtwork::getNamedResourceOriginalFilename (twin.c_str()), nullptr);
}
