// Stand-in scene images: the right size and colour type, each atlas cell outlined and
// numbered, so the scene can be built and laid out before its characters are drawn.
#include "artwork/generator/SceneArt.h"
#include "artwork/generator/Style.h"

namespace artgen
{

namespace
{
    // One atlas file's layout: a grid of columns by rows cells, each cellWidth by cellHeight
    // pixels.
    struct Grid
    {
        const char* fileName;
        int columns, rows, cellWidth, cellHeight;
    };

    // File names are compared exactly against the requested name, and the first matching entry
    // decides the layout.
    const Grid grids[] = {
        { "korvane_atlas.png",               4, 3, 340, 412 },
        { "bass_drum_panic_atlas.png",       5, 2, 627, 627 },
        { "bass_guitar_panic_atlas.png",     4, 2, 627, 627 },
        { "cymbal_panic_atlas.png",          4, 3, 627, 627 },
        { "tambourine_nervous_atlas.png",    7, 1, 470, 490 },
        { "bass_drum_nervous_atlas.png",     3, 3, 627, 540 },
        { "bass_guitar_nervous_atlas.png",   2, 2, 510, 605 },
        { "cymbal_nervous_atlas.png",        3, 2, 505, 535 },
        { "tambourine_happy_atlas.png",      2, 2, 415, 490 },
        { "bass_drum_idle_atlas.png",        2, 2, 535, 445 },
        { "bass_guitar_idle_atlas.png",      2, 2, 510, 605 },
        { "cymbal_idle_atlas.png",           3, 1, 505, 535 },
        { "tambourine_backflip_atlas.png",   3, 3, 483, 558 },
        { "bass_drum_nail_blow_atlas.png",   4, 2, 517, 414 },
        { "bass_guitar_slap_solo_atlas.png", 4, 3, 574, 583 },
        { "cymbal_bow_atlas.png",            4, 2, 473, 569 },
        { "main_body_fire_atlas.png",        4, 2, 627, 627 },
        { "small_attachment_fire_atlas.png", 3, 2, 314, 314 },
        { "bottom_simmer_atlas.png",         4, 2, 756, 112 },
        { "bottom_medium_atlas.png",         4, 2, 756, 188 },
        { "bottom_fire_atlas.png",           4, 2, 756, 400 },
        { "smoke_cover_atlas.png",           4, 4, 708, 377 },
    };
}

juce::Image drawSceneImage (const juce::String& fileName, int width, int height, bool hasAlpha)
{
    // A zero or negative size returns an invalid image before any canvas is made.
    if (width <= 0 || height <= 0)
        return {};

    auto image = makeCanvas (width, height, hasAlpha);
    juce::Graphics g (image);

    // An image without alpha gets a dark fill, because it has no transparent background to leave.
    if (! hasAlpha)
        g.fillAll (palette::smokeDark);

    for (auto& grid : grids)
    {
        if (fileName != grid.fileName)
            continue;

        // Cells are numbered row by row: column k % columns and row k / columns, so in a 4-column
        // grid k = 5 is column 1, row 1.
        for (int k = 0; k < grid.columns * grid.rows; ++k)
        {
            // Cells sit 4 pixels apart after a 2-pixel margin. For korvane_atlas.png, k = 5 gives
            // x = 2 + 344 = 346 and y = 2 + 416 = 418.
            auto cell = juce::Rectangle<float> ((float) (2 + (k % grid.columns) * (grid.cellWidth + 4)),
                                                (float) (2 + (k / grid.columns) * (grid.cellHeight + 4)),
                                                (float) grid.cellWidth, (float) grid.cellHeight);
            g.setColour (palette::mustard.withAlpha (0.35f));
            g.fillRect (cell.reduced (2.0f));
            g.setColour (palette::ink);
            g.drawRect (cell, 2.0f);
            // The number's height is capped at 60 pixels or 40% of the cell's height, so a
            // 112-pixel bottom_simmer cell gets 44.8.
            drawLettering (g, juce::String (k), cell, juce::jmin (60.0f, cell.getHeight() * 0.4f), 5.0f,
                           palette::ink);
        }

        return image;
    }

    if (fileName == "reference-platform.png" || fileName == "foreground.png"
        || fileName == "smoke_puff.png")
    {
        g.setColour (palette::wood.withAlpha (0.8f));
        // Insetting by 30% of the width and 35% of the height on each side leaves a centred
        // ellipse 40% as wide and 30% as tall as the image.
        g.fillEllipse (image.getBounds().toFloat().reduced ((float) width * 0.3f, (float) height * 0.35f));
        return image;
    }

    // Any other name returns an invalid image.
    return {};
}

} // namespace artgen
