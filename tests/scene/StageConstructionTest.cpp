// The stage as its constructor builds it: from the generated artwork and from images that
// are missing, transparent or too small.

#include "harness/StageImages.h"
#include "scene/PlatformGeometry.h"
#include "tests/support/SceneTestAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace pv = panicplatformview;
using Access = pv::SceneTestAccess;

namespace
{

// One row of the expected placement table, read in the order the scene reports its placements;
// every `base` in the table points at an earlier row, so a copied row's expected values are
// already checked by the time it is reached.
struct PlacementRule
{
    const char* name;
    int base;              // row this one copies, or -1: stands on the surface
    int character;         // whose calm anchor x it stands below (base -1 only)
    // `xShift` is used only on surface rows (base -1) and `dy` only on copied rows; `scale` and
    // `yOffset` are checked on every row.
    float xShift, dy, scale, yOffset;
    bool keepsYOffset;     // the specials keep their idle placement's offset
};

// The clip table: every clip stands below its character's calm foot anchor, or copies a row above.
const PlacementRule rules[] {
    { "korvane", -1, 2, 0.0f, 0.0f, 0.93f, 8.0f, false },
    { "tambourine happy", 0, 0, 0.0f, -4.0f, 0.46f, 0.0f, false },
    { "tambourine backflip", 1, 0, 0.0f, 0.0f, 0.66f, 0.0f, false },
    { "tambourine nervous", 1, 0, 0.0f, 0.0f, 0.46f, 0.0f, false },
    { "bass drum panic", -1, 0, -28.96f, 0.0f, 0.624f, 0.0f, false },
    { "bass drum idle", 4, 0, 0.0f, 0.0f, 0.5f, 0.0f, false },
    { "bass drum nervous", 4, 0, 0.0f, 4.0f, 0.6f, 0.0f, false },
    { "bass guitar panic", -1, 1, 0.0f, 0.0f, 0.65f, 0.0f, false },
    { "bass guitar idle", 7, 0, 0.0f, 0.0f, 0.65f, 0.0f, false },
    { "bass guitar slap solo", 8, 0, 0.0f, 0.0f, 0.65f, 0.0f, true },
    { "bass guitar nervous", 8, 0, 0.0f, 0.0f, 0.65f, 0.0f, false },
    { "cymbal panic", -1, 3, 0.0f, 0.0f, 0.68f, 0.0f, false },
    { "cymbal idle", 11, 0, 0.0f, 0.0f, 0.585f, 0.0f, false },
    { "cymbal nervous", 12, 0, 0.0f, 0.0f, 0.585f, 0.0f, false },
    { "bass drum nail blow", 5, 0, 0.0f, 0.0f, 0.5f, 0.0f, true },
    { "cymbal bow", 12, 0, 0.0f, 0.0f, 0.585f, 0.0f, true },
};

} // namespace

// Rebuilds each expected placement from the table and checks it with exact float equality, so the
// scene has to derive x, y and angle with these same expressions. For example, "bass drum nervous"
// copies row 4, so its x and angle must equal that row's and its y must be row 4's y plus 4.
TEST (StageConstruction, EveryClipStandsWhereItsRuleSays)
{
    // The arguments are tilt, saturation and mix, so this builds the level, unsaturated stage at
    // full mix.
    const auto scene = stagetest::makeScene (0.0, 0.0, 100.0);
    const auto placements = Access::placements (*scene);
    // ASSERT rather than EXPECT, because the loop below indexes `rules` by placement index and a
    // longer placement list would read past the table.
    ASSERT_EQ (placements.size(), std::size (rules));

    for (size_t i = 0; i < placements.size(); ++i)
    {
        const auto& rule = rules[i];
        const auto& p = placements[i].placement;
        SCOPED_TRACE (rule.name);
        // The name check ties each table row to its scene row, so a reordered clip list fails here
        // rather than as a puzzling position mismatch.
        EXPECT_EQ (placements[i].name, rule.name);
        float expectedYOffset = rule.yOffset;

        if (rule.base < 0)
        {
            const float x = Access::layer (*scene, (size_t) rule.character).neutralAnchor.x + rule.xShift;
            EXPECT_EQ (p.x, x);
            // Half a pixel is added to the surface height in double and only then narrowed to
            // float; exact equality needs the scene to round in that order.
            EXPECT_EQ (p.y, (float) (Access::surfaceHeightAt (*scene, x) + 0.5));
            EXPECT_EQ (p.angle, pv::surfaceAngleAt (Access::surfacePoints (*scene), (double) x));
        }
        else
        {
            // The base row is read from the scene's output, not the table, so a copied row follows
            // whatever its base actually got.
            const auto& base = placements[(size_t) rule.base].placement;
            EXPECT_EQ (p.x, base.x);
            EXPECT_EQ (p.y, base.y + rule.dy);
            EXPECT_EQ (p.angle, base.angle);
            // Only the rows marked `keepsYOffset` take their base's offset instead of the table's.
            if (rule.keepsYOffset)
                expectedYOffset = base.yOffset;
        }
        EXPECT_EQ (p.scale, rule.scale);
        EXPECT_EQ (p.yOffset, expectedYOffset);
    }

    // The generated platform and figures put the burning loops where the product documents them.
    struct Documented { size_t row; float x, y, angle; };
    // Rows 0, 4, 7 and 11 are exactly the four surface rows (base -1), so these fixed values check
    // the surface computation itself, within 0.001 in x, 0.05 in y and 0.0005 in angle.
    for (auto d : { Documented { 0, 857.602f, 555.22f, -0.00177f }, Documented { 4, 191.964f, 560.67f, -0.00177f },
                    Documented { 7, 526.06f, 556.14f, -0.00199f }, Documented { 11, 1207.516f, 560.68f, 0.0301f } })
    {
        SCOPED_TRACE (rules[d.row].name);
        const auto& p = placements[d.row].placement;
        EXPECT_NEAR (p.x, d.x, 0.001);
        EXPECT_NEAR (p.y, d.y, 0.05);
        EXPECT_NEAR (p.angle, d.angle, 0.0005);
    }
}

// Two frames of a clip must share pixel data exactly when their cells are equal, and every frame
// image must be exactly its cell's size.
TEST (StageConstruction, RepeatedCellsShareAnImageAndEveryOtherCellHasItsOwn)
{
    const auto scene = stagetest::makeScene (0.0, 0.0, 100.0);
    size_t frames = 0, clipped = 0;

    for (const auto& clip : Access::frameImages (*scene))
    {
        SCOPED_TRACE (clip.name);
        ASSERT_EQ (clip.images.size(), clip.cells.size());
        for (size_t i = 0; i < clip.images.size(); ++i)
        {
            ++frames;
            EXPECT_TRUE (clip.images[i].isValid()) << "frame " << i;
            // Frame bounds start at zero because each frame is its cell cut out and moved to the
            // origin.
            EXPECT_EQ (clip.images[i].getBounds(), clip.cells[i].withZeroOrigin()) << "frame " << i;

            bool repeatsAnEarlierCell = false;
            for (size_t j = 0; j < i; ++j)
            {
                const bool sameCell = clip.cells[j] == clip.cells[i];
                const bool samePixels = clip.images[j].getPixelData() == clip.images[i].getPixelData();
                // Both directions are checked: equal cells must share one image, and different
                // cells must not.
                EXPECT_EQ (samePixels, sameCell) << "frames " << j << " and " << i;
                repeatsAnEarlierCell = repeatsAnEarlierCell || sameCell;
            }
            // Only a cell's first appearance in a clip is counted, so 163 frames with 154 first
            // appearances means 9 frames repeat an earlier cell.
            clipped += repeatsAnEarlierCell ? 0 : 1;
        }
    }
    EXPECT_EQ (frames, 163u);
    EXPECT_EQ (clipped, 154u);
}

// The pixel is written after the scene is built, so it can only show up in the frames if they
// still refer to the atlas's pixels rather than to copies.
TEST (StageConstruction, AFrameIsAViewOfItsAtlas)
{
    auto images = stagetest::stageImages();
    // An empty atlas of 2 x 3 cells, each 415 x 490 plus 4, so it is 838 x 1482 and wholly
    // transparent.
    juce::Image atlas (juce::Image::ARGB, 2 * (415 + 4), 3 * (490 + 4), true);
    images[11] = atlas; // the tambourine's happy loop
    const auto scene = stagetest::makeScene (images, 0.0, 0.0, 100.0);

    // Cell 1 starts at (2 + 415 + 4, 2); frames 1 and 4 both show it.
    atlas.setPixelAt (421 + 10, 2 + 20, juce::Colours::red);
    for (const auto& clip : Access::frameImages (*scene))
        if (clip.name == "tambourine happy")
        {
            EXPECT_EQ (clip.images[1].getPixelAt (10, 20), juce::Colours::red);
            EXPECT_EQ (clip.images[4].getPixelAt (10, 20), juce::Colours::red);
            // Frame 0 shows a different cell, which the red pixel never touched, so it stays
            // transparent.
            EXPECT_EQ (clip.images[0].getPixelAt (10, 20).getAlpha(), 0);
        }
}

// With every image missing there is no surface and no outline, every angle is 0 and no layer has a
// calm image; the scene must still paint without failing.
TEST (StageConstruction, StandsWithoutAnyImage)
{
    const auto scene = stagetest::makeScene (stagetest::StageImages {}, 0.0, 7.0, 50.0);
    EXPECT_TRUE (Access::surfacePoints (*scene).empty());
    EXPECT_TRUE (Access::platformOutline (*scene).isEmpty());
    for (const auto& p : Access::placements (*scene))
        EXPECT_EQ (p.placement.angle, 0.0f) << p.name;
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FALSE (Access::layer (*scene, i).neutralImage.isValid());

    // 724 x 543 is half of the 1448 x 1086 stage images.
    scene->setSize (724, 543);
    juce::Image canvas (juce::Image::ARGB, 724, 543, true);
    juce::Graphics g (canvas);
    scene->paint (g);
}

namespace
{
    // Builds a new image of the given size and format and fills it wholly with `colour`; ARGB
    // unless the caller asks otherwise.
    juce::Image filled (int w, int h, juce::Colour colour, juce::Image::PixelFormat format = juce::Image::ARGB)
    {
        juce::Image image (format, w, h, true);
        image.clear (image.getBounds(), colour);
        return image;
    }

    // Draws the scene at half size and hands back the picture.
    juce::Image paintedAtHalfSize (pv::PlatformCharacterScene& scene)
    {
        scene.setSize (724, 543);
        juce::Image canvas (juce::Image::ARGB, 724, 543, true);
        juce::Graphics g (canvas);
        scene.paint (g);
        return canvas;
    }
} // namespace

// A platform with no opaque pixel gives no outline and no beam, and each surface row falls back to
// height 565, which after the half pixel added to surface heights is 565.5, with angle 0.
TEST (StageConstruction, AWhollyTransparentPlatformLeavesEveryClipLevelAt565)
{
    auto images = stagetest::stageImages();
    images[0] = juce::Image (juce::Image::ARGB, 1448, 1086, true);
    const auto scene = stagetest::makeScene (images, 0.0, 5.0, 100.0);

    EXPECT_TRUE (Access::platformOutline (*scene).isEmpty());
    EXPECT_TRUE (Access::registeredBeamBounds (*scene).isEmpty());
    const auto placements = Access::placements (*scene);
    // These are the four surface rows of the placement table.
    for (size_t row : { 0u, 4u, 7u, 11u })
    {
        EXPECT_EQ (placements[row].placement.y, 565.5f) << placements[row].name;
        EXPECT_EQ (placements[row].placement.angle, 0.0f) << placements[row].name;
    }
    paintedAtHalfSize (*scene);
}

// An evenly half-transparent platform still yields an outline, but no surface points, and no layer
// counts as touching a surface.
TEST (StageConstruction, APlatformWithoutSurfaceStillHasItsOutline)
{
    auto images = stagetest::stageImages();
    images[0] = filled (1448, 1086, juce::Colours::black.withAlpha ((juce::uint8) 128));
    const auto scene = stagetest::makeScene (images, 0.0, 5.0, 100.0);

    EXPECT_FALSE (Access::platformOutline (*scene).isEmpty());
    EXPECT_TRUE (Access::surfacePoints (*scene).empty());
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FALSE (Access::layer (*scene, i).contactsOverSurface);
    paintedAtHalfSize (*scene);
}

// Every clip atlas is shrunk to 300 x 200 and the foreground to 400 x 400, so each frame must be
// only the part of its cell inside the atlas, moved to the origin.
TEST (StageConstruction, AtlasesSmallerThanTheirCellsAndASmallForegroundGiveWhatLiesInside)
{
    auto images = stagetest::stageImages();
    // Images 2 to 22, 21 in all, are replaced here.
    for (size_t i = 2; i <= 22; ++i)
        images[i] = filled (300, 200, juce::Colours::orange);
    // The foreground is given without alpha, in RGB format.
    images[1] = filled (400, 400, juce::Colours::green, juce::Image::RGB);
    const auto scene = stagetest::makeScene (images, 2.0, 8.0, 30.0);

    for (const auto& clip : Access::frameImages (*scene))
        for (size_t i = 0; i < clip.images.size(); ++i)
        {
            const auto inside = clip.cells[i].getIntersection ({ 0, 0, 300, 200 });
            EXPECT_EQ (clip.images[i].getBounds(), inside.withZeroOrigin()) << clip.name << " " << i;
        }

    // The bass drum's rectangle (18, 370, 342, 286) reaches past the 400 x 400 foreground.
    const auto& drum = Access::layer (*scene, 0);
    ASSERT_TRUE (drum.neutralImage.isValid());
    // The calm image keeps the whole 342 x 286 rectangle even though it reaches past the
    // foreground.
    EXPECT_EQ (drum.neutralImage.getBounds(), juce::Rectangle<int> (0, 0, 342, 286));
    // The rectangle starts at y 370 and the foreground ends at 400, so 30 rows lie inside: opaque
    // bounds end at 30, row 20 is green and row 40 is transparent.
    EXPECT_EQ (drum.opaqueBounds.getBottom(), 30);
    EXPECT_EQ (drum.neutralImage.getPixelAt (100, 40).getAlpha(), 0);
    EXPECT_EQ (drum.neutralImage.getPixelAt (100, 20), juce::Colours::green);
    // The cymbal lies wholly outside it.
    EXPECT_TRUE (Access::layer (*scene, 3).opaqueBounds.isEmpty());
    paintedAtHalfSize (*scene);
}

TEST (StageConstruction, AngleForTilt)
{
    struct Case { double tilt, degrees; };
    for (auto c : { Case { 4.5, 12.0 }, Case { 4.6, 12.0 }, Case { -4.6, -12.0 }, Case { 3.0, 8.0 },
                    Case { std::nan (""), 0.0 }, Case { HUGE_VAL, 0.0 }, Case { -HUGE_VAL, 0.0 } })
        EXPECT_DOUBLE_EQ (pv::PlatformCharacterScene::angleForTilt (c.tilt), c.degrees) << c.tilt;
}

TEST (StageConstruction, InputsAreStoredInTheirCanonicalForm)
{
    struct Case { double saturation; float stored; };
    // Saturation is held to 0..10 (12 becomes 10, -1 becomes 0), NaN is stored as 2, and the
    // displayed and smoke values always match.
    for (auto c : { Case { std::nan (""), 2.0f }, Case { 12.0, 10.0f }, Case { -1.0, 0.0f }, Case { 6.25, 6.25f } })
    {
        const auto scene = stagetest::makeScene (0.0, c.saturation, 100.0);
        EXPECT_EQ (Access::displayedSaturation (*scene), c.stored) << c.saturation;
        EXPECT_EQ (Access::smokeSaturation (*scene), c.stored) << c.saturation;
    }

    struct MixCase { double mix; float cover; };
    // Cover is 1 minus mix/100, held to 0..1 (25 gives 0.75, 150 gives 0, -20 gives 1); NaN mix
    // gives 0, the same as full mix.
    for (auto c : { MixCase { 100.0, 0.0f }, MixCase { 0.0, 1.0f }, MixCase { 150.0, 0.0f }, MixCase { -20.0, 1.0f },
                    MixCase { std::nan (""), 0.0f }, MixCase { 25.0, 0.75f } })
        EXPECT_EQ (Access::coverAmount (*stagetest::makeScene (0.0, 0.0, c.mix)), c.cover) << c.mix;

    // A tilt that is not a number is kept as given and turns nothing.
    const auto scene = stagetest::makeScene (std::nan (""), 0.0, 100.0);
    // The NaN is stored unchanged but produces an identity rotation, so layer 0 keeps its calm
    // transform.
    EXPECT_TRUE (std::isnan (Access::tilt (*scene)));
    EXPECT_TRUE (Access::assemblyRotation (*scene).isIdentity());
    EXPECT_EQ (Access::layer (*scene, 0).transform, Access::layer (*scene, 0).neutralTransform);
}

// After construction at tilt 4.5, each layer's current geometry is its calm geometry followed by
// the assembly rotation; nothing is left marked dirty, and the recorded and painted bounds already
// equal the design bounds before any paint.
TEST (StageConstruction, ConstructionLeavesTheGeometryCurrentAndRecorded)
{
    const auto scene = stagetest::makeScene (4.5, 3.0, 100.0);
    const auto r = Access::assemblyRotation (*scene);
    for (size_t i = 0; i < 4; ++i)
    {
        const auto& layer = Access::layer (*scene, i);
        EXPECT_EQ (layer.transform, layer.neutralTransform.followedBy (r));
        EXPECT_EQ (layer.anchorWorld, layer.neutralAnchor.transformedBy (r));
        EXPECT_EQ (layer.support, layer.neutralSupport.transformedBy (r));
        EXPECT_EQ (layer.source.neutralAngle, pv::neutralAngles[i]);
        EXPECT_TRUE (layer.contactsOverSurface);
        // Checked only to within 0.001 of -0.5.
        EXPECT_NEAR (layer.minimumGap, -0.5, 1.0e-3);
    }
    EXPECT_FALSE (Access::geometryDirty (*scene));
    EXPECT_EQ (Access::recordedSceneBounds (*scene), Access::sceneDesignBounds (*scene));
    EXPECT_EQ (Access::paintedSceneBounds (*scene), Access::recordedSceneBounds (*scene));
}
