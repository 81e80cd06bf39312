// Where every frame, fire and the platform stand, their bounds, and the pixels a design area
// repaints.

#include "harness/StageImages.h"
#include "scene/DesignAreas.h"
#include "scene/FrameTables.h"
#include "tests/support/SceneTestAccess.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pv = panicplatformview;
using Access = pv::SceneTestAccess;

namespace
{
    // Transformed points carry float rounding, so points are compared axis by axis within an
    // absolute tolerance.
    void expectNear (juce::Point<float> actual, juce::Point<float> expected, float tolerance = 0.01f)
    {
        EXPECT_NEAR (actual.x, expected.x, tolerance);
        EXPECT_NEAR (actual.y, expected.y, tolerance);
    }

    // Edges count as inside, so equal rectangles contain each other.
    bool contains (juce::Rectangle<float> outer, juce::Rectangle<float> inner)
    {
        return outer.getX() <= inner.getX() && outer.getY() <= inner.getY() && outer.getRight() >= inner.getRight()
               && outer.getBottom() >= inner.getBottom();
    }

    // Reference bounds for an affine transform: map the cell's four corners and take their
    // enclosing box. The ±1e9 starting values give way to the first corner.
    juce::Rectangle<float> cornersBounds (juce::Rectangle<float> cell, const juce::AffineTransform& t)
    {
        juce::Point<float> c[] { cell.getTopLeft(), cell.getTopRight(), cell.getBottomLeft(), cell.getBottomRight() };
        float l = 1e9f, r = -1e9f, u = 1e9f, d = -1e9f;
        for (auto p : c)
        {
            p = p.transformedBy (t);
            l = std::min (l, p.x);
            r = std::max (r, p.x);
            u = std::min (u, p.y);
            d = std::max (d, p.y);
        }
        return { l, u, r - l, d - u };
    }
} // namespace

TEST (FramePlacement, TheAssemblyTurnsAboutThePlatformCentreWithTheTilt)
{
    auto scene = stagetest::makeScene (0.0, 0.0, 100.0);
    struct Case { double tilt, degrees; };
    // The tilt maps linearly to 12 degrees at 4.5, so 1.5 gives 4 degrees. Anything past ±4.5 is
    // held at ±12, and a NaN tilt gives no turn.
    for (auto c : { Case { 0.0, 0.0 }, Case { 4.5, 12.0 }, Case { 9.0, 12.0 }, Case { -4.5, -12.0 }, Case { -20.0, -12.0 },
                    Case { 1.5, 4.0 }, Case { std::nan (""), 0.0 } })
    {
        Access::setStateInputs (*scene, c.tilt, 0.0f);
        const auto r = Access::assemblyRotation (*scene);
        const auto radians = (float) (c.degrees * juce::MathConstants<double>::pi / 180.0);
        // The whole matrix must match exactly, including its centre (727, 590). The next line
        // checks that the centre stays fixed.
        EXPECT_EQ (r, juce::AffineTransform::rotation (radians, 727.0f, 590.0f)) << c.tilt;
        expectNear (juce::Point<float> (727.0f, 590.0f).transformedBy (r), { 727.0f, 590.0f });
    }

    // Positive tilt turns clockwise on screen: the right end of the platform goes down.
    Access::setStateInputs (*scene, 4.5, 0.0f);
    // Screen y grows downwards, so a point 300 units right of the centre ending below 590 shows a
    // clockwise turn.
    EXPECT_GT (juce::Point<float> (1027.0f, 590.0f).transformedBy (Access::assemblyRotation (*scene)).y, 590.0f);
}

TEST (FramePlacement, EachLoopPutsItsPivotOnItsAnchorAndHoldsItsLastFrame)
{
    auto scene = stagetest::makeScene (0.0, 0.0, 100.0);
    for (double tilt : { 0.0, 4.5, -2.0 })
    {
        Access::setStateInputs (*scene, tilt, 0.0f);
        const auto r = Access::assemblyRotation (*scene);

        // Every family is checked at each tilt against its own placement: anchor, angle, scale and
        // cell bounds.
        for (const auto& family : Access::families (*scene))
        {
            SCOPED_TRACE (family.name + " at tilt " + std::to_string (tilt));
            const auto& p = family.placement;
            // The anchor is given in stage coordinates before the turn, so it is carried through
            // the assembly rotation first.
            const auto anchor = juce::Point<float> (p.x, p.y).transformedBy (r);

            // Running three steps past the end tests that a loop holds its last frame. The
            // expected frame f is clamped the same way.
            for (size_t step = 0; step < family.frameCount + 3; ++step)
            {
                const auto& f = family.frames[std::min (step, family.frameCount - 1)];
                // The family pivot is in loop coordinates. Taking away the frame's offsets and the
                // placement's y offset gives the cell point that the transform must put on the
                // anchor.
                const juce::Point<float> pivotInCell (family.pivot.x - f.offsetX, family.pivot.y - p.yOffset - f.offsetY);
                const auto t = family.transform (step);
                expectNear (pivotInCell.transformedBy (t), anchor);

                // The lean and the turn: the cell's x axis points along angle + assembly angle.
                const float expectedAngle = p.angle + (float) (pv::PlatformCharacterScene::angleForTilt (tilt) * juce::MathConstants<double>::pi / 180.0);
                // For a matrix that only turns and scales, atan2 of its first column gives the
                // direction of the cell's x axis. The hypot on the next line gives the uniform
                // scale.
                EXPECT_NEAR (std::atan2 (t.mat10, t.mat00), expectedAngle, 1.0e-5);
                EXPECT_NEAR (std::hypot (t.mat00, t.mat10), p.scale, 1.0e-5);

                // The bounds must equal the box around the transformed cell corners exactly, with
                // no tolerance.
                EXPECT_EQ (family.bounds (step), cornersBounds (f.source.withZeroOrigin().toFloat(), t));
            }
            // Any step past the end, here frameCount + 7, gives the last frame's transform.
            EXPECT_EQ (family.transform (family.frameCount + 7), family.transform (family.frameCount - 1));
        }
    }
}

TEST (FramePlacement, FiresFollowTheirAnchorsUprightAndScaledWithTheirCharacter)
{
    auto scene = stagetest::makeScene (3.0, 10.0, 100.0);
    // Each fire pairs the transform and bounds under test with its character's burning transform,
    // the anchor on that frame, the fire's scale factor, its pivot in the fire cell and the cell's
    // side.
    struct Fire
    {
        const char* name;
        std::function<juce::AffineTransform()> transform;
        std::function<juce::Rectangle<float>()> bounds;
        std::function<juce::AffineTransform()> base;
        juce::Point<float> anchor;
        float factor;
        juce::Point<float> pivot;
        float cell;
    };

    // Steps past the ends: the headstock's anchors stop at index 7, the cymbal's at 11.
    for (auto steps : { std::array<size_t, 4> { 3, 5, 7, 9 }, std::array<size_t, 4> { 9, 12, 10, 30 } })
    {
        // steps[0] and steps[2] index the bass drum and tambourine anchor tables without clamping,
        // so 9 and 10 must lie within them.
        Access::setBurningSteps (*scene, steps[0], steps[1], steps[2], steps[3]);
        const auto& s = *scene;
        // Both cymbal fires follow one burning step, each with its own anchor table. The headstock
        // fire uses a 314-pixel cell rather than 627.
        const Fire fires[] {
            { "bass drum", [&] { return Access::bodyFireTransform (s, 0); }, [&] { return Access::bodyFireBounds (s, 0); },
              [&] { return Access::bassDrumBurning (s, steps[0]); }, pv::bassDrumFireAnchorsContent[steps[0]], 1.02f,
              { 313.5f, 377.5f }, 627.0f },
            { "tambourine", [&] { return Access::bodyFireTransform (s, 2); }, [&] { return Access::bodyFireBounds (s, 2); },
              [&] { return Access::tambourineBurning (s, steps[2]); }, pv::tambourineFireAnchorsContent[steps[2]], 0.56f,
              { 313.5f, 377.5f }, 627.0f },
            { "headstock", [&] { return Access::headstockFireTransform (s); }, [&] { return Access::headstockFireBounds (s); },
              [&] { return Access::bassGuitarBurning (s, steps[1]); },
              pv::bassGuitarHeadstockAnchorsContent[std::min<size_t> (steps[1], 7)], 0.8985669f, { 166.51515f, 248.39554f }, 314.0f },
            { "cymbal left", [&] { return Access::cymbalFireTransform (s, 0); }, [&] { return Access::cymbalFireBounds (s, 0); },
              [&] { return Access::cymbalBurning (s, steps[3]); },
              pv::cymbalLeftFireAnchorsContent[std::min<size_t> (steps[3], 11)], 0.528f, { 313.5f, 377.5f }, 627.0f },
            { "cymbal right", [&] { return Access::cymbalFireTransform (s, 1); }, [&] { return Access::cymbalFireBounds (s, 1); },
              [&] { return Access::cymbalBurning (s, steps[3]); },
              pv::cymbalRightFireAnchorsContent[std::min<size_t> (steps[3], 11)], 0.528f, { 313.5f, 377.5f }, 627.0f },
        };

        for (const auto& fire : fires)
        {
            SCOPED_TRACE (fire.name);
            const auto base = fire.base();
            const auto t = fire.transform();
            // The fire's pivot must land where its anchor lands under the character's burning
            // transform, so the fire follows the character through its lean and the assembly turn.
            expectNear (fire.pivot.transformedBy (t), fire.anchor.transformedBy (base));
            // Zero shear terms keep every fire upright whatever the character's angle. Only the
            // character's scale carries over.
            EXPECT_EQ (t.mat01, 0.0f);
            EXPECT_EQ (t.mat10, 0.0f);
            // The scale is the length of the character's x axis times the fire's factor, and it is
            // the same on both axes.
            EXPECT_NEAR (t.mat00, std::hypot (base.mat00, base.mat10) * fire.factor, 1.0e-6);
            EXPECT_EQ (t.mat00, t.mat11);
            EXPECT_EQ (fire.bounds(), cornersBounds ({ 0.0f, 0.0f, fire.cell, fire.cell }, t));
        }
    }
    // The tambourine's body fire is scaled with its burning loop's 0.93, the bass drum's with 0.624.
    EXPECT_NEAR (Access::bodyFireTransform (*scene, 2).mat00, 0.93f * 0.56f, 1.0e-6);
    // Worked values: the tambourine gives 0.93 × 0.56 = 0.5208 and the bass drum 0.624 × 1.02 =
    // 0.63648.
    EXPECT_NEAR (Access::bodyFireTransform (*scene, 0).mat00, 0.624f * 1.02f, 1.0e-6);
    // A character index of 7 gives the same body fire as index 0.
    EXPECT_EQ (Access::bodyFireTransform (*scene, 7), Access::bodyFireTransform (*scene, 0));
}

TEST (FramePlacement, VisualBoundsHoldTheFiresOfBurningCharactersOnly)
{
    auto scene = stagetest::makeScene (0.0, 0.0, 100.0);
    // At tilt 0 the burning threshold is 7 for all four, so only saturation 10 adds fires. Each
    // saturation is tried at three global steps.
    for (float saturation : { 0.0f, 5.0f, 10.0f })
    {
        Access::setStateInputs (*scene, 0.0, saturation);
        for (size_t g : { 0u, 5u, 11u })
        {
            Access::setGlobalStep (*scene, g);
            for (size_t i = 0; i < 4; ++i)
            {
                const auto visual = Access::characterVisualBounds (*scene, i);
                const auto own = Access::characterBounds (*scene, i);
                if (saturation < 7.0f)
                {
                    EXPECT_EQ (visual, own);
                    continue;
                }
                EXPECT_TRUE (contains (visual, own));
                // Characters 0 and 2 carry a body fire, 1 a headstock fire and 3 both cymbal
                // fires. The visual bounds must hold every one of them.
                if (i == 0 || i == 2)
                    EXPECT_TRUE (contains (visual, Access::bodyFireBounds (*scene, i)));
                else if (i == 1)
                    EXPECT_TRUE (contains (visual, Access::headstockFireBounds (*scene)));
                else
                    EXPECT_TRUE (contains (visual, Access::cymbalFireBounds (*scene, 0))
                                 && contains (visual, Access::cymbalFireBounds (*scene, 1)));
            }
        }
    }
    // An index past 3 reads as character 3 here.
    EXPECT_EQ (Access::characterVisualBounds (*scene, 9), Access::characterVisualBounds (*scene, 3));
}

TEST (FramePlacement, EachStateBoundsItsOwnLoop)
{
    auto scene = stagetest::makeScene (0.0, 0.0, 100.0);
    const auto families = Access::families (*scene);
    // Looks a family up by name. An unknown name yields an empty rectangle.
    const auto boundsOf = [&families] (const std::string& name, size_t step)
    {
        for (const auto& f : families)
            if (f.name == name)
                return f.bounds (step);
        return juce::Rectangle<float>();
    };

    Access::setGlobalStep (*scene, 3);
    EXPECT_EQ (Access::characterBounds (*scene, 2), boundsOf ("tambourine happy", 3)); // its idle step starts at 3
    Access::startException (*scene, 2, 4);
    // While the tambourine is calm with a special running, its bounds come from the backflip loop
    // at the special's step. The same family is listed under the name exception 2.
    EXPECT_EQ (Access::characterBounds (*scene, 2), boundsOf ("tambourine backflip", 4));
    EXPECT_EQ (Access::characterBounds (*scene, 2), boundsOf ("exception 2", 4));
    // Saturation 5 makes the tambourine nervous, which also cancels its special. Its bounds then
    // come from the nervous loop at global step 3, and saturation 8 moves them to the burning
    // loop.
    Access::setStateInputs (*scene, 0.0, 5.0f);
    EXPECT_EQ (Access::characterBounds (*scene, 2), boundsOf ("tambourine nervous", 3));
    Access::setStateInputs (*scene, 0.0, 8.0f);
    EXPECT_EQ (Access::characterBounds (*scene, 2), boundsOf ("tambourine burning", 3));
}

TEST (FramePlacement, SceneBoundsJoinTheWindowOnceTheCoverShows)
{
    auto scene = stagetest::makeScene (0.0, 10.0, 100.0);
    // With saturation 10 the design bounds take in the beam and every character with its fires.
    // Without a cover they still do not contain the stage window.
    auto bounds = Access::sceneDesignBounds (*scene);
    EXPECT_TRUE (contains (bounds, Access::registeredBeamBounds (*scene)));
    for (size_t i = 0; i < 4; ++i)
        EXPECT_TRUE (contains (bounds, Access::characterVisualBounds (*scene, i)));
    EXPECT_FALSE (contains (bounds, pv::stageWindow));

    // Any cover above zero, even 0.01, pulls the whole stage window into the bounds.
    scene->smokeEffects.coverAmount = 0.01f;
    EXPECT_TRUE (contains (Access::sceneDesignBounds (*scene), pv::stageWindow));
}

TEST (FramePlacement, TheBeamBoundsTheTurnedOutline)
{
    auto scene = stagetest::makeScene (4.5, 0.0, 100.0);
    // The platform transform comes first and the assembly turn second; the registered beam bounds
    // must equal the box of the outline moved this way.
    const auto beam = Access::platformTransform (*scene).followedBy (Access::assemblyRotation (*scene));
    auto turned = Access::platformOutline (*scene);
    turned.applyTransform (beam);
    // A non-empty outline stops the equality from passing on two empty rectangles.
    EXPECT_FALSE (turned.isEmpty());
    EXPECT_EQ (Access::registeredBeamBounds (*scene), turned.getBounds());
}

TEST (FramePlacement, PixelBoundsGrowByThreePixelsAndStayOnTheComponent)
{
    const float nan = std::nanf ("");
    struct Case { int width, height; juce::Rectangle<float> area; juce::Rectangle<int> pixels; };
    // The area is scaled from 1448 × 1086 to the component, rounded outward, grown by 3 pixels per
    // side and clipped. For example, (100.2, 50.7, 10, 20) gives x 100 − 3 = 97 and right 111 + 3
    // = 114, so width 17. At 900 wide, x 100 scales to about 62.2, which gives 62 − 3 = 59.
    const Case cases[] {
        { 1448, 1086, { 100.2f, 50.7f, 10.0f, 20.0f }, { 97, 47, 17, 27 } },
        { 1448, 1086, { 10.5f, 20.5f, 0.0f, 0.0f }, { 7, 17, 7, 7 } },
        { 1448, 1086, { 1.0f, 1.0f, 0.0f, 0.0f }, { 0, 0, 4, 4 } },
        { 1448, 1086, { -50.0f, 1000.0f, 100.0f, 200.0f }, { 0, 997, 53, 89 } },
        { 1448, 1086, { 2000.0f, 10.0f, 50.0f, 50.0f }, {} },
        { 1448, 1086, { 10.0f, -90.0f, 50.0f, 50.0f }, {} },
        { 1448, 1086, { nan, 10.0f, 50.0f, 50.0f }, {} },
        { 1448, 1086, { 10.0f, 10.0f, nan, 50.0f }, {} },
        { 1448, 1086, { 0.0f, 0.0f, 1.0e30f, 1.0e30f }, { 0, 0, 1448, 1086 } },
        { 900, 675, { 100.0f, 200.0f, 300.0f, 100.0f }, { 59, 121, 193, 69 } },
        { 900, 675, { 1448.0f, 1086.0f, 0.0f, 0.0f }, { 897, 672, 3, 3 } },
        { 900, 675, { -100.0f, -100.0f, 50.0f, 50.0f }, {} },
        { 900, 675, { 16.0f, 16.0f, 1416.0f, 754.0f }, { 6, 6, 888, 476 } },
    };

    // Areas wholly off the component or with a NaN field give an empty rectangle, and a huge area
    // clips to the whole component.
    auto scene = stagetest::makeScene (0.0, 0.0, 100.0);
    for (const auto& c : cases)
    {
        // Each row sets its own size, since the size decides the scale from design units to
        // pixels.
        scene->setSize (c.width, c.height);
        EXPECT_EQ (Access::pixelBounds (*scene, c.area), c.pixels) << c.width << " wide, area " << c.area.toString();
    }
}

TEST (FramePlacement, NothingIsRequestedUnderAFullCover)
{
    auto scene = stagetest::makeScene (0.0, 0.0, 100.0);
    scene->setSize (900, 675);
    const juce::Rectangle<float> inside { 200.0f, 300.0f, 100.0f, 100.0f };

    // Without cover, requests add up: the pending rectangle is the union of each request's pixel
    // bounds.
    Access::requestUnderlyingRepaint (*scene, inside);
    EXPECT_EQ (Access::pendingRepaint (*scene), Access::pixelBounds (*scene, inside));
    Access::requestUnderlyingRepaint (*scene, { 600.0f, 100.0f, 10.0f, 10.0f });
    EXPECT_EQ (Access::pendingRepaint (*scene),
               Access::pixelBounds (*scene, inside).getUnion (Access::pixelBounds (*scene, { 600.0f, 100.0f, 10.0f, 10.0f })));

    // Clearing first means the checks below see only requests made under the cover.
    Access::clearPendingRepaint (*scene);
    // A full cover hides what lies under the window, so a request wholly inside it adds nothing.
    scene->smokeEffects.coverAmount = 1.0f;
    Access::requestUnderlyingRepaint (*scene, inside);
    EXPECT_TRUE (Access::pendingRepaint (*scene).isEmpty());

    // What reaches past the window can still be seen.
    Access::requestUnderlyingRepaint (*scene, { 200.0f, 700.0f, 100.0f, 100.0f });
    EXPECT_FALSE (Access::pendingRepaint (*scene).isEmpty());
}
