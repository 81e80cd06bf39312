/*
 * Checks the frame tables against the atlas images they are drawn from. Each frame's source must
 * be one cell of a regular grid that fits its atlas, and spot rows must hold known rectangles.
 * Frames must also carry the offsets, anchors and grounded flags their table expects. allTables
 * lists each table with its atlas and grid sizes, and most tests walk that list. Further tests tie
 * the specials' drawing maps to their frames and the clips to their tables and pivots, and confirm
 * that a second translation unit sees the same table storage.
 */
#include "scene/FrameTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pv = panicplatformview;

namespace
{
// One table with the size of the atlas it is drawn from and the grid its cells must follow. frames
// and steps describe the array in place.
struct TableCase
{
    std::string name;
    const pv::AnimationFrame* frames;
    size_t steps;
    int atlasWidth, atlasHeight; // the atlas image's pixel size
    int cellWidth, cellHeight, columns, rows;
};

// N is deduced from the array, so the step count always matches the table's real length.
template <size_t N>
TableCase table (const char* name, const std::array<pv::AnimationFrame, N>& frames, int aw, int ah, int w, int h, int c, int r)
{
    return { name, frames.data(), N, aw, ah, w, h, c, r };
}

// The grid sizes fit cells placed at 2 + column × (width + 4) in atlases columns × (width + 4)
// wide. For korvane, 4 columns of 340 give 4 × 344 = 1376, and 3 rows of 412 give 3 × 416 = 1248.
std::vector<TableCase> allTables()
{
    return {
        table ("korvaneFrames", pv::korvaneFrames, 1376, 1248, 340, 412, 4, 3),
        table ("bassDrumPanicFrames", pv::bassDrumPanicFrames, 3155, 1262, 627, 627, 5, 2),
        table ("bassGuitarPanicFrames", pv::bassGuitarPanicFrames, 2524, 1262, 627, 627, 4, 2),
        table ("cymbalPanicFrames", pv::cymbalPanicFrames, 2524, 1893, 627, 627, 4, 3),
        table ("tambourineNervousFrames", pv::tambourineNervousFrames, 3318, 494, 470, 490, 7, 1),
        table ("bassDrumNervousFrames", pv::bassDrumNervousFrames, 1893, 1632, 627, 540, 3, 3),
        table ("bassGuitarNervousFrames", pv::bassGuitarNervousFrames, 1028, 1218, 510, 605, 2, 2),
        table ("cymbalNervousFrames", pv::cymbalNervousFrames, 1527, 1078, 505, 535, 3, 2),
        table ("tambourineHappyFrames", pv::tambourineHappyFrames, 838, 988, 415, 490, 2, 2),
        table ("bassDrumIdleFrames", pv::bassDrumIdleFrames, 1078, 898, 535, 445, 2, 2),
        table ("bassGuitarIdleFrames", pv::bassGuitarIdleFrames, 1028, 1218, 510, 605, 2, 2),
        table ("cymbalIdleFrames", pv::cymbalIdleFrames, 1527, 539, 505, 535, 3, 1),
        table ("tambourineBackflipFrames", pv::tambourineBackflipFrames, 1461, 1686, 483, 558, 3, 3),
        table ("bassDrumNailBlowFrames", pv::bassDrumNailBlowFrames, 2084, 836, 517, 414, 4, 2),
        table ("bassGuitarSlapSoloFrames", pv::bassGuitarSlapSoloFrames, 2312, 1761, 574, 583, 4, 3),
        table ("cymbalBowFrames", pv::cymbalBowFrames, 1908, 1146, 473, 569, 4, 2),
        table ("mainBodyFireFrames", pv::mainBodyFireFrames, 2524, 1262, 627, 627, 4, 2),
        table ("smallAttachmentFireFrames", pv::smallAttachmentFireFrames, 954, 636, 314, 314, 3, 2),
        table ("bottomSimmerFireFrames", pv::bottomSimmerFireFrames, 3040, 232, 756, 112, 4, 2),
        table ("bottomMediumFireFrames", pv::bottomMediumFireFrames, 3040, 384, 756, 188, 4, 2),
        table ("bottomWideFireFrames", pv::bottomWideFireFrames, 3040, 808, 756, 400, 4, 2),
    };
}

// Tries every cell index of the grid for an exact match, so a frame shifted or resized by one
// pixel fails.
bool isGridCell (juce::Rectangle<int> r, const TableCase& t)
{
    for (int k = 0; k < t.columns * t.rows; ++k)
        if (r == pv::atlasCell (k, t.columns, t.cellWidth, t.cellHeight))
            return true;
    return false;
}
} // namespace

TEST (FrameTables, EveryCellFollowsTheGridRuleAndLiesInsideItsAtlas)
{
    for (const auto& t : allTables())
    {
        SCOPED_TRACE (t.name);
        // The size worked out from the grid must equal the recorded image size, so a wrong column
        // or row count shows here.
        const auto size = pv::atlasSize (t.columns, t.rows, t.cellWidth, t.cellHeight);
        EXPECT_EQ (size.x, t.atlasWidth);
        EXPECT_EQ (size.y, t.atlasHeight);

        const juce::Rectangle<int> atlas (0, 0, t.atlasWidth, t.atlasHeight);
        for (size_t s = 0; s < t.steps; ++s)
        {
            const auto& f = t.frames[s];
            // Several steps may share one cell; only membership in the grid is required.
            EXPECT_TRUE (isGridCell (f.source, t)) << "step " << s << " " << f.source.toString();
            EXPECT_TRUE (atlas.contains (f.source)) << "step " << s;
            // Margins of exactly 2 pixels on the far sides of the last column and row.
            EXPECT_LE (f.source.getRight() + 2, t.atlasWidth);
            // The same 2-pixel margin is required below the last row.
            EXPECT_LE (f.source.getBottom() + 2, t.atlasHeight);
        }
    }
}

TEST (FrameTables, SpotRowsMatchTheTables)
{
    // Korvane step 10 is column 2 of row 2: x = 2 + 2 × 344 = 690 and y = 2 + 2 × 416 = 834.
    EXPECT_EQ (pv::korvaneFrames[10].source, juce::Rectangle<int> (690, 834, 340, 412));
    EXPECT_EQ (pv::korvaneFrames[5].source, juce::Rectangle<int> (346, 418, 340, 412));
    EXPECT_EQ (pv::bottomWideFireFrames[7].source, juce::Rectangle<int> (2282, 406, 756, 400));
    EXPECT_EQ (pv::bottomSimmerFireFrames[4].source, juce::Rectangle<int> (2, 118, 756, 112));
    EXPECT_EQ (pv::bassDrumPanicFrames[9].source, juce::Rectangle<int> (2526, 633, 627, 627));
    // Step 6 repeats step 2, and step 7 uses the seventh cell at 2 + 6 × 474 = 2846. The table
    // therefore has more steps than its 7 cells.
    EXPECT_EQ (pv::tambourineNervousFrames[6].source, pv::tambourineNervousFrames[2].source);
    EXPECT_EQ (pv::tambourineNervousFrames[7].source, juce::Rectangle<int> (2846, 2, 470, 490));
    // The bass drum's idle steps 4 and 5 reuse the cells of steps 2 and 1.
    EXPECT_EQ (pv::bassDrumIdleFrames[4].source, pv::bassDrumIdleFrames[2].source);
    EXPECT_EQ (pv::bassDrumIdleFrames[5].source, pv::bassDrumIdleFrames[1].source);
    EXPECT_EQ (pv::tambourineHappyFrames[4].source, pv::tambourineHappyFrames[1].source);
    EXPECT_EQ (pv::bassGuitarIdleFrames[4].source, juce::Rectangle<int> (516, 2, 510, 605));
    EXPECT_EQ (pv::cymbalIdleFrames[6].source, juce::Rectangle<int> (511, 2, 505, 535));
    EXPECT_EQ (pv::smallAttachmentFireFrames[4].source, juce::Rectangle<int> (320, 320, 314, 314));
}

TEST (FrameTables, KorvaneStepsCarryOffsetsAnchorsAndGrounding)
{
    // Expected values per step: cell position, vertical offset, anchor height and grounded flag.
    // The x offset and anchor x are the same for every step.
    struct Row { int x, y; float offsetY, anchorY; bool grounded; };
    const Row rows[] { { 2, 2, 9, 590, true }, { 346, 2, 3, 578, true }, { 690, 2, 0, 546, false },
                       { 1034, 2, 0, 509, false }, { 2, 418, 0, 469, false }, { 346, 418, 0, 441, false },
                       { 690, 418, 0, 430, false }, { 1034, 418, 0, 446, false }, { 2, 834, 0, 490, false },
                       { 346, 834, 0, 535, false }, { 690, 834, 26, 574, true } };
    // Only steps 0, 1 and 10 are grounded, and only they carry vertical offsets (9, 3 and 26).
    for (size_t s = 0; s < 11; ++s)
    {
        SCOPED_TRACE (s);
        const auto& f = pv::korvaneFrames[s];
        EXPECT_EQ (f.source.getPosition(), juce::Point<int> (rows[s].x, rows[s].y));
        EXPECT_EQ (f.offsetX, 0.0f);
        EXPECT_EQ (f.offsetY, rows[s].offsetY);
        EXPECT_EQ (f.anchorX, 360.0f);
        EXPECT_EQ (f.anchorY, rows[s].anchorY);
        EXPECT_EQ (f.grounded, rows[s].grounded);
        // The anchor is the step's fire anchor moved by (200, 360).
        EXPECT_EQ (f.anchorX, pv::tambourineFireAnchorsContent[s].x + 200.0f);
        EXPECT_EQ (f.anchorY, pv::tambourineFireAnchorsContent[s].y + 360.0f);
    }
}

TEST (FrameTables, GroundedFlagsAndOffsetsOfTheOtherTables)
{
    for (const auto& t : allTables())
    {
        // Korvane's own offsets and anchors are checked by the test above.
        if (t.name == "korvaneFrames")
            continue;
        SCOPED_TRACE (t.name);
        // Fire and panic tables are picked out by name. Their frames must not be grounded, while
        // every other table's frames are, except the backflip's.
        const bool fire = t.name.find ("Fire") != std::string::npos || t.name.find ("Panic") != std::string::npos;
        for (size_t s = 0; s < t.steps; ++s)
        {
            const auto& f = t.frames[s];
            EXPECT_EQ (f.offsetX, 0.0f);
            EXPECT_EQ (f.offsetY, 0.0f);
            EXPECT_EQ (f.anchorX, 0.0f);
            EXPECT_EQ (f.anchorY, 0.0f);
            // The backflip is grounded at steps 0, 1, 6, 7 and 8 and not in between.
            if (t.name == "tambourineBackflipFrames")
                EXPECT_EQ (f.grounded, s == 0 || s == 1 || s == 6 || s == 7 || s == 8) << s;
            else
                EXPECT_EQ (f.grounded, ! fire) << s;
        }
    }
}

TEST (FrameTables, DrawingMapsSelectTheFramesOfTheSpecials)
{
    // These are ASSERTs so the test stops before the loops below read a map shorter than its
    // table.
    ASSERT_EQ (pv::bassDrumNailBlowDrawingForStep.size(), pv::bassDrumNailBlowFrames.size());
    ASSERT_EQ (pv::cymbalBowDrawingForStep.size(), pv::cymbalBowFrames.size());
    ASSERT_EQ (pv::bassGuitarSlapSoloDrawingForStep.size(), pv::bassGuitarSlapSoloFrames.size());
    ASSERT_EQ (pv::cymbalIdleDrawingForStep.size(), pv::cymbalIdleFrames.size());

    // The counts 14, 13, 23 and 7 equal the step counts that the clips declare below.
    for (size_t s = 0; s < 14; ++s)
        EXPECT_EQ (pv::bassDrumNailBlowFrames[s].source, pv::bassDrumNailBlowDrawingRects[pv::bassDrumNailBlowDrawingForStep[s]]);
    for (size_t s = 0; s < 13; ++s)
        EXPECT_EQ (pv::cymbalBowFrames[s].source, pv::cymbalBowDrawingRects[pv::cymbalBowDrawingForStep[s]]);
    for (size_t s = 0; s < 23; ++s)
        EXPECT_EQ (pv::bassGuitarSlapSoloFrames[s].source, pv::bassGuitarSlapSoloDrawingRects[pv::bassGuitarSlapSoloDrawingForStep[s]]);
    for (size_t s = 0; s < 7; ++s)
        EXPECT_EQ (pv::cymbalIdleFrames[s].source, pv::atlasCell ((int) pv::cymbalIdleDrawingForStep[s], 3, 505, 535));

    EXPECT_EQ (pv::bassDrumNailBlowDrawingRects[6], juce::Rectangle<int> (1044, 420, 517, 414));
    EXPECT_EQ (pv::cymbalBowDrawingRects[6], juce::Rectangle<int> (956, 575, 473, 569));
    EXPECT_EQ (pv::bassGuitarSlapSoloDrawingRects[11], juce::Rectangle<int> (1736, 1176, 574, 583));
}

TEST (FrameTables, ClipsPointAtTheirTablesWithTheirPivots)
{
    // Each clip must point at its table's storage and give its step count, pivot and second point.
    // Every clip runs at 12 steps per second.
    struct ClipCase { const pv::AnimationClip& clip; const pv::AnimationFrame* frames; size_t steps; float px, py, ax, ay; };
    const ClipCase clips[] {
        { pv::tambourineHappyClip, pv::tambourineHappyFrames.data(), 5, 188.625f, 444.0f, 125.0f, 85.0f },
        { pv::tambourineBackflipClip, pv::tambourineBackflipFrames.data(), 9, 250.5f, 540.5f, 63.0f, 24.0f },
        { pv::bassDrumIdleClip, pv::bassDrumIdleFrames.data(), 6, 253.5f, 427.5f, 60.0f, 100.0f },
        { pv::bassGuitarIdleClip, pv::bassGuitarIdleFrames.data(), 5, 197.0f, 584.5f, 95.0f, 10.0f },
        { pv::cymbalIdleClip, pv::cymbalIdleFrames.data(), 7, 224.0f, 518.0f, 90.0f, 50.0f },
        { pv::bassDrumNailBlowClip, pv::bassDrumNailBlowFrames.data(), 14, 239.5f, 409.5f, 74.0f, 118.0f },
        { pv::bassGuitarSlapSoloClip, pv::bassGuitarSlapSoloFrames.data(), 23, 242.0f, 573.5f, 50.0f, 21.0f },
        { pv::cymbalBowClip, pv::cymbalBowFrames.data(), 13, 198.0f, 551.0f, 141.0f, 42.0f },
    };
    for (const auto& c : clips)
    {
        EXPECT_EQ (c.clip.frames, c.frames);
        EXPECT_EQ (c.clip.stepCount, c.steps);
        EXPECT_EQ (c.clip.stepsPerSecond, 12.0);
        EXPECT_EQ (c.clip.pivotX, c.px);
        EXPECT_EQ (c.clip.pivotY, c.py);
        EXPECT_EQ (c.clip.auxX, c.ax);
        EXPECT_EQ (c.clip.auxY, c.ay);
    }
    // These lists are indexed by character: for idle loops, index 2 is the tambourine; for
    // specials, index 1 is the bass guitar.
    EXPECT_EQ (pv::idleClips[2], &pv::tambourineHappyClip);
    EXPECT_EQ (pv::exceptionClips[1], &pv::bassGuitarSlapSoloClip);
}

TEST (FrameTables, AnchorTablesAndStageRectangles)
{
    EXPECT_EQ (pv::bassDrumFireAnchorsContent[2], juce::Point<float> (288.5f, 261.5f));
    EXPECT_EQ (pv::bassGuitarHeadstockAnchorsContent[7], juce::Point<float> (503.185f, 127.065f));
    EXPECT_EQ (pv::cymbalLeftFireAnchorsContent[4], juce::Point<float> (208.9f, 299.452f));
    EXPECT_EQ (pv::cymbalRightFireAnchorsContent[11], juce::Point<float> (465.112f, 338.612f));
    // The bottom fire clip leaves a 16-unit margin: 16 + 1416 = 1432 = 1448 − 16, and 16 + 754 =
    // 770. The foreground restore starts at that same 770 and runs the full width down to 1086.
    EXPECT_EQ (pv::bottomFireClipScene, juce::Rectangle<float> (16.0f, 16.0f, 1416.0f, 754.0f));
    EXPECT_EQ (pv::bottomFireForegroundRestoreScene, juce::Rectangle<int> (0, 770, 1448, 316));
}

// Defined in the second unit; it returns korvaneFrames' address as that unit sees it.
const panicplatformview::AnimationFrame* korvaneFramesSeenFromAnotherUnit();

TEST (FrameTables, EveryUnitSeesTheSameTable)
{
    // Equal addresses show that both units use one table rather than each holding a copy.
    EXPECT_EQ (korvaneFramesSeenFromAnotherUnit(), pv::korvaneFrames.data());
    EXPECT_EQ (korvaneFramesSeenFromAnotherUnit()[10].source, juce::Rectangle<int> (690, 834, 340, 412));
}
