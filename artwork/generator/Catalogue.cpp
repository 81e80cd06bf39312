/*
 * Holds the fixed table of the 37 image files with their pixel sizes, alpha flags and scene flags,
 * and looks up an entry by file name. catalogue() builds the table once, as a function-local
 * static, and returns the same array on each call. findImage walks it in order with a byte-wise
 * string compare and returns a pointer into that static array, so the pointer stays valid for the
 * program's lifetime.
 */
#include "artwork/generator/Catalogue.h"

#include <cstring>

namespace artgen
{

const std::array<CatalogueImage, 37>& catalogue()
{
    // The fields are, in order, the file name, width, height, whether the PNG has alpha, and
    // whether the character scene receives the image. The sizes here are the ones drawEditorImage
    // checks its drawings against, so changing an entry changes which drawings are accepted.
    static const std::array<CatalogueImage, 37> images {{
        { "background.png",                   1448, 1086, true,  false },
        { "foreground.png",                   1448, 1086, true,  true  },
        { "background-redo.png",              1448, 1086, false, false },
        { "reference-mockup.png",             1448, 1086, false, false },
        { "reference-platform.png",           1448, 1086, true,  true  },
        { "bypass-clean.png",                 1448, 1086, false, false },
        { "korvane_atlas.png",                1376, 1248, true,  true  },
        { "tambourine_happy_atlas.png",        838,  988, true,  true  },
        { "tambourine_backflip_atlas.png",    1461, 1686, true,  true  },
        { "tambourine_nervous_atlas.png",     3318,  494, true,  true  },
        { "bass_drum_panic_atlas.png",        3155, 1262, true,  true  },
        { "bass_drum_idle_atlas.png",         1078,  898, true,  true  },
        { "bass_drum_nervous_atlas.png",      1893, 1632, true,  true  },
        { "main_body_fire_atlas.png",         2524, 1262, true,  true  },
        { "bass_guitar_panic_atlas.png",      2524, 1262, true,  true  },
        { "bass_guitar_idle_atlas.png",       1028, 1218, true,  true  },
        { "bass_guitar_slap_solo_atlas.png",  2312, 1761, true,  true  },
        { "bass_drum_nail_blow_atlas.png",    2084,  836, true,  true  },
        { "cymbal_bow_atlas.png",             1908, 1146, true,  true  },
        { "bass_guitar_nervous_atlas.png",    1028, 1218, true,  true  },
        { "small_attachment_fire_atlas.png",   954,  636, true,  true  },
        { "cymbal_panic_atlas.png",           2524, 1893, true,  true  },
        { "cymbal_idle_atlas.png",            1527,  539, true,  true  },
        { "cymbal_nervous_atlas.png",         1527, 1078, true,  true  },
        { "bottom_fire_atlas.png",            3040,  808, true,  true  },
        { "bottom_simmer_atlas.png",          3040,  232, true,  true  },
        { "bottom_medium_atlas.png",          3040,  384, true,  true  },
        { "bottom_fire_background_patch.png", 1416,  134, true,  false },
        { "smoke_cover_atlas.png",            2848, 1524, false, true  },
        { "smoke_puff.png",                    260,  236, true,  true  },
        { "button_bypass.png",                 182,   71, false, false },
        { "button_details.png",                159,   71, false, false },
        { "details_panel.png",                 508,  628, true,  false },
        { "details_texture.png",               508,  214, false, false },
        { "header_byline.png",                 294,   37, false, false },
        { "readout_bezel.png",                 166,   66, false, false },
        { "serious_background.png",           1448, 1086, false, false },
    }};
    return images;
}

const CatalogueImage* findImage (const char* fileName)
{
    // A null name returns null before the comparison loop, since strcmp must not receive a null
    // pointer.
    if (fileName == nullptr)
        return nullptr;

    // This is a linear search in catalogue order. Names are compared exactly, including case, and
    // if a name appeared twice the first entry would win.
    for (auto& image : catalogue())
        if (std::strcmp (image.fileName, fileName) == 0)
            return &image;

    // A name that is not in the table gives null.
    return nullptr;
}

} // namespace artgen
