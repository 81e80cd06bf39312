// The stage's pictures, decoded from the catalogue as the editor decodes them: the platform
// gives the surface the characters were composed on, the calm figures lie inside their
// outlines and stand on their contact points, and every atlas follows its cell grid.
#include "tests/support/ArtworkTestSupport.h"

#include "scene/CharacterSources.h"
#include "scene/FrameTables.h"
#include "scene/PlatformGeometry.h"
#include "scene/SmokeEffects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace pv = panicplatformview;

namespace
{
// Expected layout of one atlas: columns × rows cells of cellWidth × cellHeight, plus the frame
// table whose source rectangles must lie inside the image. Tests look entries up by comparing
// fileName strings.
struct AtlasCase
{
    const char* fileName;
    int columns, rows, cellWidth, cellHeight;
    std::vector<pv::AnimationFrame> frames;   // the loop's frames, in step order
};

// Copies a fixed-size frame table into a vector, so tables of different lengths fit the one
// AtlasCase field.
template <size_t N>
std::vector<pv::AnimationFrame> frames (const std::array<pv::AnimationFrame, N>& table)
{
    return { table.begin(), table.end() };
}

const std::vector<AtlasCase>& atlases()
{
    // Built once, on the first call, and shared by every test below; a name missing from this list
    // makes the lookups in later tests fail their ASSERT_NE on nullptr.
    static const std::vector<AtlasCase> all {
        { "korvane_atlas.png", 4, 3, 340, 412, frames (pv::korvaneFrames) },
        { "bass_drum_panic_atlas.png", 5, 2, 627, 627, frames (pv::bassDrumPanicFrames) },
        { "bass_guitar_panic_atlas.png", 4, 2, 627, 627, frames (pv::bassGuitarPanicFrames) },
        { "cymbal_panic_atlas.png", 4, 3, 627, 627, frames (pv::cymbalPanicFrames) },
        { "tambourine_nervous_atlas.png", 7, 1, 470, 490, frames (pv::tambourineNervousFrames) },
        { "bass_drum_nervous_atlas.png", 3, 3, 627, 540, frames (pv::bassDrumNervousFrames) },
        { "bass_guitar_nervous_atlas.png", 2, 2, 510, 605, frames (pv::bassGuitarNervousFrames) },
        { "cymbal_nervous_atlas.png", 3, 2, 505, 535, frames (pv::cymbalNervousFrames) },
        { "tambourine_happy_atlas.png", 2, 2, 415, 490, frames (pv::tambourineHappyFrames) },
        { "bass_drum_idle_atlas.png", 2, 2, 535, 445, frames (pv::bassDrumIdleFrames) },
        { "bass_guitar_idle_atlas.png", 2, 2, 510, 605, frames (pv::bassGuitarIdleFrames) },
        { "cymbal_idle_atlas.png", 3, 1, 505, 535, frames (pv::cymbalIdleFrames) },
        { "tambourine_backflip_atlas.png", 3, 3, 483, 558, frames (pv::tambourineBackflipFrames) },
        { "bass_drum_nail_blow_atlas.png", 4, 2, 517, 414, frames (pv::bassDrumNailBlowFrames) },
        { "bass_guitar_slap_solo_atlas.png", 4, 3, 574, 583, frames (pv::bassGuitarSlapSoloFrames) },
        { "cymbal_bow_atlas.png", 4, 2, 473, 569, frames (pv::cymbalBowFrames) },
        { "main_body_fire_atlas.png", 4, 2, 627, 627, frames (pv::mainBodyFireFrames) },
        { "small_attachment_fire_atlas.png", 3, 2, 314, 314, frames (pv::smallAttachmentFireFrames) },
        { "bottom_simmer_atlas.png", 4, 2, 756, 112, frames (pv::bottomSimmerFireFrames) },
        { "bottom_medium_atlas.png", 4, 2, 756, 188, frames (pv::bottomMediumFireFrames) },
        { "bottom_fire_atlas.png", 4, 2, 756, 400, frames (pv::bottomWideFireFrames) },
    };
    return all;
}

// Returns 0 outside the image, so neighbourhood scans and edge walks can step past the border
// without their own bounds checks; for example, (-1, 0) gives 0.
int alphaAt (const juce::Image::BitmapData& d, int x, int y)
{
    return (x < 0 || y < 0 || x >= d.width || y >= d.height) ? 0 : d.getPixelColour (x, y).getAlpha();
}

// The most opaque pixel within `radius` pixels of (x, y).
int mostOpaqueNear (const juce::Image::BitmapData& d, float x, float y, int radius)
{
    // The window is a square, not a circle: radius 2 covers 5 × 5 = 25 pixels, and radius 0 checks
    // only the pixel under the floored point.
    int best = 0;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            best = std::max (best, alphaAt (d, (int) std::floor (x) + dx, (int) std::floor (y) + dy));
    return best;
}

// The platform as the stage measures it: the silhouette taken from the reference picture, and its
// surface candidates after the platform transform.
struct MeasuredPlatform
{
    pv::PlatformSilhouette silhouette;
    std::vector<juce::Point<float>> surface;
};

const MeasuredPlatform& measuredPlatform()
{
    // Decoded and derived only once, because three tests and heightAt all read it. The silhouette
    // is taken with the image's own origin as the offset.
    static const MeasuredPlatform measured = []
    {
        MeasuredPlatform m;
        const auto image = artworktest::decode ("reference-platform.png");
        m.silhouette = pv::derivePlatformSilhouette (image, image.getBounds().getPosition());
        m.surface = pv::platformSurfacePoints (m.silhouette.surfaceCandidates, pv::platformTransform());
        return m;
    }();
    return measured;
}

double heightAt (double x)
{
    // The inside flag that surfaceHeightAt fills is thrown away; callers only need the height.
    bool inside = false;
    return pv::surfaceHeightAt (measuredPlatform().surface, x, inside);
}
} // namespace

TEST (SceneArtwork, EveryAtlasMeasuresItsGrid)
{
    for (const auto& a : atlases())
    {
        SCOPED_TRACE (a.fileName);
        const auto image = artworktest::decode (a.fileName);
        ASSERT_TRUE (image.isValid());
        EXPECT_TRUE (image.hasAlphaChannel());
        // Each cell takes 4 extra pixels in both directions. For korvane this gives 4 × (340 + 4)
        // = 1376 pixels wide and 3 × (412 + 4) = 1248 pixels high.
        EXPECT_EQ (image.getWidth(), a.columns * (a.cellWidth + 4));
        EXPECT_EQ (image.getHeight(), a.rows * (a.cellHeight + 4));
        for (const auto& f : a.frames)
            EXPECT_TRUE (image.getBounds().contains (f.source));
    }

    // The smoke cover is a 4 × 4 grid of 708 × 377 cells, so 2848 × 1524 pixels, and it is checked
    // to have no alpha channel, unlike the atlases above.
    const auto cover = artworktest::decode ("smoke_cover_atlas.png");
    EXPECT_EQ (cover.getWidth(), 4 * (708 + 4));
    EXPECT_EQ (cover.getHeight(), 4 * (377 + 4));
    EXPECT_FALSE (cover.hasAlphaChannel());
}

TEST (SceneArtwork, MarginsAndGapsOfEveryAtlasAreTransparent)
{
    for (const auto& a : atlases())
    {
        SCOPED_TRACE (a.fileName);
        const auto image = artworktest::decode (a.fileName);
        const juce::Image::BitmapData d (image, juce::Image::BitmapData::readOnly);
        // Cells start at 2 and repeat every cell + 4 pixels, which leaves a 2-pixel margin round
        // each cell. The v >= 2 test is needed because integer division rounds -1 / 416 to 0. With
        // cellHeight 412, rows 2..413 fall in cell 0, rows 414..417 are a gap, and row 418 gives k
        // = 1 with offset 0. The k < count test rejects the trailing margin.
        const auto inCells = [&a] (int v, int cell, int count)
        {
            const int k = (v - 2) / (cell + 4);
            return v >= 2 && k < count && v - 2 - k * (cell + 4) < cell;
        };
        int visible = 0;
        for (int y = 0; y < d.height; ++y)
        {
            const bool rowInCells = inCells (y, a.cellHeight, a.rows);
            for (int x = 0; x < d.width; ++x)
                if (! (rowInCells && inCells (x, a.cellWidth, a.columns)) && d.getPixelColour (x, y).getAlpha() != 0)
                    ++visible;
        }
        EXPECT_EQ (visible, 0);
    }
}

TEST (SceneArtwork, EveryCellOfEveryLoopHoldsAWholeDrawing)
{
    for (const auto& a : atlases())
    {
        SCOPED_TRACE (a.fileName);
        const std::string name (a.fileName);
        // A character touching its cell's edge would be cut off there; fires are not held to that.
        const bool character = name.find ("fire") == std::string::npos && name.find ("bottom_") != 0;
        const auto image = artworktest::decode (a.fileName);
        const juce::Image::BitmapData d (image, juce::Image::BitmapData::readOnly);
        for (size_t s = 0; s < a.frames.size(); ++s)
        {
            const auto r = a.frames[s].source;
            int opaque = 0;
            // Samples every third pixel in each direction, so a 340 × 412 cell gives about 114 ×
            // 138 samples, of which more than 200 must be fully opaque.
            for (int y = r.getY(); y < r.getBottom(); y += 3)
                for (int x = r.getX(); x < r.getRight(); x += 3)
                    opaque += d.getPixelColour (x, y).getAlpha() == 255 ? 1 : 0;
            EXPECT_GT (opaque, 200) << "step " << s;

            if (! character)
                continue;
            // Walks the four border lines of the step's source rectangle and counts any pixel with
            // nonzero alpha. Corner pixels are counted twice, which does not matter because the
            // expected count is zero.
            int onEdge = 0;
            for (int x = r.getX(); x < r.getRight(); ++x)
                onEdge += (alphaAt (d, x, r.getY()) > 0) + (alphaAt (d, x, r.getBottom() - 1) > 0);
            for (int y = r.getY(); y < r.getBottom(); ++y)
                onEdge += (alphaAt (d, r.getX(), y) > 0) + (alphaAt (d, r.getRight() - 1, y) > 0);
            EXPECT_EQ (onEdge, 0) << "step " << s;
        }
    }
}

TEST (SceneArtwork, PlatformGivesTheDocumentedSurface)
{
    const auto& m = measuredPlatform();
    EXPECT_NEAR (m.silhouette.outlineColumns, 1397, 2);
    EXPECT_NEAR ((int) m.surface.size(), 1392, 2);
    // A few faint columns at the ends reach the outline but not the surface.
    EXPECT_GE (m.silhouette.outlineColumns - (int) m.surface.size(), 3);
    EXPECT_LE (m.silhouette.outlineColumns - (int) m.surface.size(), 7);
    ASSERT_FALSE (m.surface.empty());
    EXPECT_NEAR (m.surface.front().x, 54.23, 1.0);
    EXPECT_NEAR (m.surface.back().x, 1384.15, 1.0);
    EXPECT_NEAR (heightAt (727.0), 555.2, 1.0);

    // The characters' anchors from the calm figures, then the four burning-loop placements.
    const auto sources = pv::characterSources();
    std::array<pv::NeutralPlacement, 4> placed;
    for (size_t i = 0; i < 4; ++i)
        placed[i] = pv::placeNeutralCharacter (sources[i], i, m.surface);

    struct Placement { const char* name; double x, y, angle; };
    // The rows follow a different order from sources, so each row takes its placement by index.
    // The bass drum's burning x is its calm anchor shifted 28.96 to the left.
    const Placement expected[] {
        { "korvane", placed[2].neutralAnchor.x, 555.22, -0.00177 },
        { "bass drum", placed[0].neutralAnchor.x - 28.96f, 560.67, -0.00177 },
        { "bass guitar", placed[1].neutralAnchor.x, 556.14, -0.00199 },
        { "cymbal", placed[3].neutralAnchor.x, 560.68, 0.0301 },
    };
    const double documentedX[] { 857.602, 191.964, 526.06, 1207.516 };
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (expected[i].name);
        EXPECT_NEAR (expected[i].x, documentedX[i], 1.0e-3);
        // Half a unit is added to the measured height before it is compared with the documented y.
        EXPECT_NEAR (heightAt (expected[i].x) + 0.5, expected[i].y, 1.0);
        // The lean over a 120-unit chord: a quarter unit of height difference at most.
        EXPECT_NEAR (pv::surfaceAngleAt (m.surface, expected[i].x), expected[i].angle, 0.002);
    }
}

TEST (SceneArtwork, CalmFiguresStandOnTheDrawnPlatformAsComposed)
{
    const auto& m = measuredPlatform();
    const auto sources = pv::characterSources();
    const juce::Point<float> anchors[] { { 220.924f, 554.19f }, { 526.06f, 554.73f }, { 857.602f, 555.19f }, { 1207.516f, 559.48f } };
    const double drops[] { -21.91, -42.88, -62.96, -17.59 };
    const size_t supports[] { 3, 13, 20, 16 };
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (sources[i].name);
        // Each calm figure must keep its contacts above the surface, touch it with a minimum gap
        // of -0.5, and rest on the surface point at its support index; anchor y is allowed a full
        // unit, while x must match to a thousandth.
        const auto p = pv::placeNeutralCharacter (sources[i], i, m.surface);
        EXPECT_TRUE (p.contactsOverSurface);
        EXPECT_NEAR (p.minimumGap, -0.5, 1.0e-3);
        EXPECT_NEAR (p.dropGap, drops[i], 1.0);
        EXPECT_EQ (p.supportIndex, supports[i]);
        EXPECT_NEAR (p.neutralAnchor.x, anchors[i].x, 1.0e-3);
        EXPECT_NEAR (p.neutralAnchor.y, anchors[i].y, 1.0);
    }
}

TEST (SceneArtwork, CalmFiguresLieInsideTheirOutlinesAndRestOnTheirContactPoints)
{
    const auto image = artworktest::decode ("foreground.png");
    ASSERT_EQ (image.getWidth(), 1448);
    ASSERT_EQ (image.getHeight(), 1086);
    const juce::Image::BitmapData d (image, juce::Image::BitmapData::readOnly);
    const auto sources = pv::characterSources();

    // Nothing outside the four outlines (pixel centres, as the stage cuts them).
    int outside = 0;
    // Every pixel that is not fully transparent must fall inside some source's bounds and that
    // source's outline, tested at the pixel centre (x + 0.5, y + 0.5).
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x)
        {
            if (d.getPixelColour (x, y).getAlpha() == 0)
                continue;
            bool inOne = false;
            for (const auto& s : sources)
                inOne = inOne || (s.sourceBounds.contains (x, y) && s.outline.contains ((float) x + 0.5f, (float) y + 0.5f));
            outside += inOne ? 0 : 1;
        }
    EXPECT_EQ (outside, 0);

    for (const auto& s : sources)
    {
        SCOPED_TRACE (s.name);
        const auto centre = s.outline.getBounds().getCentre();
        // The centre of the outline's bounds must have a fully opaque pixel within a 9 × 9 window.
        EXPECT_EQ (mostOpaqueNear (d, centre.x, centre.y, 4), 255);

        // The whole figure fits its rectangle: no hand or head is cut off at its top or sides.
        // (Rectangles overlap, so only this figure's own pixels count.)
        const auto& r = s.sourceBounds;
        // Counts a pixel only when it is inside this figure's outline and not fully transparent,
        // so a neighbour's pixels inside the shared rectangle are ignored.
        const auto ownOpaque = [&d, &s] (int x, int y)
        { return s.outline.contains ((float) x + 0.5f, (float) y + 0.5f) && alphaAt (d, x, y) > 0 ? 1 : 0; };
        int onEdge = 0;
        // The left, right and top edges are scanned; the bottom row is left out.
        for (int y = r.getY(); y < r.getBottom(); ++y)
            onEdge += ownOpaque (r.getX(), y) + ownOpaque (r.getRight() - 1, y);
        for (int x = r.getX(); x < r.getRight(); ++x)
            onEdge += ownOpaque (x, r.getY());
        EXPECT_EQ (onEdge, 0);

        // The feet reach down to their contact points (a lone point or pair off the feet,
        // such as a hand's, may stand apart).
        int resting = 0;
        for (auto c : s.contactPoints)
            resting += mostOpaqueNear (d, c.x, c.y, 2) >= 128 ? 1 : 0;
        // Integer division rounds down, so with 13 contact points at least 13 × 85 / 100 = 11 must
        // have alpha of 128 or more within a 5 × 5 window.
        EXPECT_GE (resting, (int) s.contactPoints.size() * 85 / 100);
    }
}

TEST (SceneArtwork, FireAnchorsFallOnTheBurningFigures)
{
    struct AnchorCase { const char* fileName; std::vector<juce::Point<float>> anchors; const std::vector<pv::AnimationFrame>* frames; int radius; };
    const auto& all = atlases();
    // Returns nullptr for a name that is not in atlases(), which the ASSERT_NE below catches.
    const auto framesOf = [&all] (const char* name) { for (auto& a : all) if (std::string (a.fileName) == name) return &a.frames; return (const std::vector<pv::AnimationFrame>*) nullptr; };
    // cymbal_panic_atlas.png appears twice, once for each of its two anchor tables. Radius 0 makes
    // korvane's anchors hit a fully opaque pixel exactly; radius 4 allows a 9 × 9 window.
    const std::vector<AnchorCase> cases {
        { "korvane_atlas.png", { pv::tambourineFireAnchorsContent.begin(), pv::tambourineFireAnchorsContent.end() }, framesOf ("korvane_atlas.png"), 0 },
        { "bass_drum_panic_atlas.png", { pv::bassDrumFireAnchorsContent.begin(), pv::bassDrumFireAnchorsContent.end() }, framesOf ("bass_drum_panic_atlas.png"), 4 },
        { "bass_guitar_panic_atlas.png", { pv::bassGuitarHeadstockAnchorsContent.begin(), pv::bassGuitarHeadstockAnchorsContent.end() }, framesOf ("bass_guitar_panic_atlas.png"), 4 },
        { "cymbal_panic_atlas.png", { pv::cymbalLeftFireAnchorsContent.begin(), pv::cymbalLeftFireAnchorsContent.end() }, framesOf ("cymbal_panic_atlas.png"), 4 },
        { "cymbal_panic_atlas.png", { pv::cymbalRightFireAnchorsContent.begin(), pv::cymbalRightFireAnchorsContent.end() }, framesOf ("cymbal_panic_atlas.png"), 4 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        const auto image = artworktest::decode (c.fileName);
        const juce::Image::BitmapData d (image, juce::Image::BitmapData::readOnly);
        ASSERT_NE (c.frames, nullptr);
        // There is exactly one anchor per step, and each anchor is an offset from that step's cell
        // top-left corner.
        ASSERT_EQ (c.anchors.size(), c.frames->size());
        for (size_t s = 0; s < c.anchors.size(); ++s)
        {
            const auto cell = (*c.frames)[s].source;
            const auto at = cell.getPosition().toFloat() + c.anchors[s];
            EXPECT_EQ (mostOpaqueNear (d, at.x, at.y, c.radius), 255) << "step " << s;
        }
    }
}

TEST (SceneArtwork, GroundedCharacterFramesStandOnTheirPivot)
{
    // Each grounded cell has its feet on the loop's ground line: opaque pixels just above the
    // pivot, within a foot's reach of it. The burning loops that stay on the spot stand in
    // every step, whatever their tables' flags say.
    struct PivotCase { const char* fileName; float pivotX, pivotY; bool everyStep = false; };
    const PivotCase cases[] {
        { "tambourine_nervous_atlas.png", 203.625f, 444.0f }, { "bass_drum_nervous_atlas.png", 313.5f, 515.0f },
        { "bass_guitar_nervous_atlas.png", 204.0f, 584.5f }, { "cymbal_nervous_atlas.png", 224.0f, 518.0f },
        { "tambourine_happy_atlas.png", 188.625f, 444.0f }, { "bass_drum_idle_atlas.png", 253.5f, 427.5f },
        { "bass_guitar_idle_atlas.png", 197.0f, 584.5f }, { "cymbal_idle_atlas.png", 224.0f, 518.0f },
        { "tambourine_backflip_atlas.png", 250.5f, 540.5f }, { "bass_drum_nail_blow_atlas.png", 239.5f, 409.5f },
        { "bass_guitar_slap_solo_atlas.png", 242.0f, 573.5f }, { "cymbal_bow_atlas.png", 198.0f, 551.0f },
        { "korvane_atlas.png", 160.0f, 384.0f }, { "bass_guitar_panic_atlas.png", 297.25f, 592.5f, true },
        { "cymbal_panic_atlas.png", 320.0f, 595.0f, true }, { "bass_drum_panic_atlas.png", 313.5f, 577.5f, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fileName);
        const auto image = artworktest::decode (c.fileName);
        const juce::Image::BitmapData d (image, juce::Image::BitmapData::readOnly);
        const std::vector<pv::AnimationFrame>* frames = nullptr;
        for (auto& a : atlases())
            if (std::string (a.fileName) == c.fileName)
                frames = &a.frames;
        ASSERT_NE (frames, nullptr);
        for (size_t s = 0; s < frames->size(); ++s)
        {
            const auto& f = (*frames)[s];
            // Steps whose table is not marked grounded are skipped, unless the case sets
            // everyStep.
            if (! f.grounded && ! c.everyStep)
                continue;
            // The ground line lies pivotY below the cell top, moved up by the frame's offsetY. For
            // example, a cell top of 2, a pivotY of 444 and an offsetY of 10 give 436, so rows
            // 430..436 are scanned.
            const float groundY = (float) f.source.getY() + c.pivotY - f.offsetY;
            int feet = 0;
            // The scan covers 7 rows and 181 columns centred on the pivot x; more than 20 fully
            // opaque pixels must fall in that band.
            for (int y = (int) groundY - 6; y <= (int) groundY; ++y)
                for (int x = (int) (f.source.getX() + c.pivotX) - 90; x <= (int) (f.source.getX() + c.pivotX) + 90; ++x)
                    feet += alphaAt (d, x, y) == 255 ? 1 : 0;
            EXPECT_GT (feet, 20) << "step " << s;
        }
    }
}

TEST (SceneArtwork, BottomFireTonguesRiseHighAtTheSmokesTipColumns)
{
    // Smoke puffs are born on the flame tips the smoke finds in these frames: each frame has a
    // tall tongue at every tip column (its tip in the upper part of the frame), and the tallest
    // of them reaches near the top.
    const char* layerAtlases[] { "bottom_simmer_atlas.png", "bottom_medium_atlas.png", "bottom_fire_atlas.png" };
    // The smoke object is built with empty arguments; only cacheLayerTips and layerTips are used
    // here. It fills layerTips[layer][frame][column] from the eight frames clipped from each
    // atlas.
    pv::SmokeEffects smoke ({}, {});
    for (size_t layer = 0; layer < 3; ++layer)
    {
        SCOPED_TRACE (layerAtlases[layer]);
        const AtlasCase* atlas = nullptr;
        for (auto& a : atlases())
            if (std::string (a.fileName) == layerAtlases[layer])
                atlas = &a;
        ASSERT_NE (atlas, nullptr);
        // Exactly 8 steps are required because the frames are copied into a fixed array of 8.
        ASSERT_EQ (atlas->frames.size(), 8u);
        const auto image = artworktest::decode (layerAtlases[layer]);
        std::array<juce::Image, 8> frames;
        for (size_t frame = 0; frame < frames.size(); ++frame)
            frames[frame] = image.getClippedImage (atlas->frames[frame].source);
        smoke.cacheLayerTips (layer, frames);

        const int height = atlas->cellHeight;
        for (size_t frame = 0; frame < frames.size(); ++frame)
        {
            // highest starts at the cell height, so the first tip found lowers it; a smaller y is
            // higher in the frame.
            float highest = (float) height;
            for (size_t column = 0; column < pv::SmokeEffects::tipColumns.size(); ++column)
            {
                const auto& tip = smoke.layerTips[layer][frame][column];
                EXPECT_TRUE (tip.found) << "frame " << frame << ", column " << column;
                // Integer arithmetic sets the limits. For bottom_fire_atlas.png (height 400) every
                // tip must be above y 180 and the tallest above 100. For simmer (112) the limits
                // are 50 and 28.
                EXPECT_LT (tip.position.y, (float) (height * 45 / 100)) << "frame " << frame << ", column " << column;
                highest = std::min (highest, tip.position.y);
            }
            EXPECT_LT (highest, (float) (height / 4)) << "frame " << frame;
        }
    }
}

TEST (SceneArtwork, SmokePuffFadesOutInsideItsPicture)
{
    const auto puff = artworktest::decode ("smoke_puff.png");
    ASSERT_TRUE (puff.isValid());
    const juce::Image::BitmapData d (puff, juce::Image::BitmapData::readOnly);
    int edge = 0;
    for (int x = 0; x < d.width; ++x)
        edge = std::max ({ edge, alphaAt (d, x, 0), alphaAt (d, x, d.height - 1) });
    for (int y = 0; y < d.height; ++y)
        edge = std::max ({ edge, alphaAt (d, 0, y), alphaAt (d, d.width - 1, y) });
    EXPECT_LE (edge, 8);
    EXPECT_GT (alphaAt (d, d.width / 2, d.height / 2), 100);
}

TEST (SceneArtwork, SmokeCoverIsAnEvenSeamlessLoop)
{
    // The stage plays the 16 frames round and round: every frame is the same thick smoke,
    // evenly dense across the window, and each flows into the next, frame 15 into frame 0.
    const auto cover = artworktest::decode ("smoke_cover_atlas.png");
    ASSERT_TRUE (cover.isValid());
    const juce::Image::BitmapData d (cover, juce::Image::BitmapData::readOnly);
    // Every 4th pixel is sampled in both directions, and each frame is split into a 4 × 4 grid of
    // blocks for the evenness check.
    constexpr int stride = 4, blocks = 4;

    struct Frame { std::vector<float> brightness; float mean = 0.0f; std::array<float, blocks * blocks> blockMeans {}; };
    std::array<Frame, 16> frames;
    for (int k = 0; k < 16; ++k)
    {
        // Every frame has the same 708 × 377 cell size, so each brightness vector has the same
        // length and the same sample positions, which difference relies on.
        const auto r = pv::atlasCell (k, 4, 708, 377);
        auto& f = frames[(size_t) k];
        std::array<int, blocks * blocks> counts {};
        for (int y = 0; y < r.getHeight(); y += stride)
            for (int x = 0; x < r.getWidth(); x += stride)
            {
                const float b = d.getPixelColour (r.getX() + x, r.getY() + y).getBrightness();
                f.brightness.push_back (b);
                f.mean += b;
                // Row block times 4 plus column block. For example, x = 700 and y = 376 give 376 ×
                // 4 / 377 = 3 and 2800 / 708 = 3, so block 15.
                const auto block = (size_t) (y * blocks / r.getHeight() * blocks + x * blocks / r.getWidth());
                f.blockMeans[block] += b;
                ++counts[block];
            }
        f.mean /= (float) f.brightness.size();
        for (size_t i = 0; i < counts.size(); ++i)
            f.blockMeans[i] /= (float) counts[i];
    }

    // Mean absolute brightness difference between two frames, taken sample by sample at the same
    // positions.
    const auto difference = [&frames] (size_t a, size_t b)
    {
        float sum = 0.0f;
        for (size_t i = 0; i < frames[a].brightness.size(); ++i)
            sum += std::abs (frames[a].brightness[i] - frames[b].brightness[i]);
        return sum / (float) frames[a].brightness.size();
    };

    float darkest = 1.0f, brightest = 0.0f, largestStep = 0.0f;
    for (size_t k = 0; k < 16; ++k)
    {
        SCOPED_TRACE (testing::Message() << "frame " << k);
        darkest = std::min (darkest, frames[k].mean);
        brightest = std::max (brightest, frames[k].mean);
        for (const auto blockMean : frames[k].blockMeans)
            EXPECT_NEAR (blockMean, frames[k].mean, 0.1f);

        // A step moves the smoke a little: far less than half a loop does, but visibly.
        const auto step = difference (k, (k + 1) % 16);
        EXPECT_GT (step, 0.002f);
        // A one-step change must be under half the change to the frame eight steps away, which is
        // half the loop.
        EXPECT_LT (step, 0.5f * difference (k, (k + 8) % 16));
        // The wrap from frame 15 to frame 0 is left out of largestStep so that the seam can be
        // measured against the ordinary steps alone.
        if (k < 15)
            largestStep = std::max (largestStep, step);
    }
    EXPECT_LT (brightest - darkest, 0.03f);
    // The seam may be at most 1.5 times the largest ordinary step.
    EXPECT_LE (difference (15, 0), 1.5f * largestStep);
}
