#pragma once

#include <array>

namespace artgen
{

// One compiled-in image: its file name, its pixel size and whether its PNG carries alpha.
// `scene` marks the images that the character scene receives (drawn by the scene drawings).
struct CatalogueImage
{
    const char* fileName;
    int width;
    int height;
    bool hasAlpha;
    bool scene;
};

// Every image of the KorvaneArtwork catalogue, in catalogue order.
const std::array<CatalogueImage, 37>& catalogue();

// The entry with this file name, or nullptr.
const CatalogueImage* findImage (const char* fileName);

} // namespace artgen
