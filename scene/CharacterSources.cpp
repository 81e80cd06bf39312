/*
 * Builds the four calm figure definitions from constant pixel tables and stands a figure on the
 * platform surface. characterSources uses definition to turn each outline table into a closed path
 * and each contact table into points. placeNeutralCharacter then mirrors, registers, leans and
 * shifts a figure, and measures each contact point's vertical gap to the surface. It drops the
 * figure by the least gap plus half a unit and records the gaps again after the drop.
 */
#include "scene/CharacterSources.h"

#include <cmath>
#include <limits>

namespace panicplatformview
{
namespace
{
    // Outline and contact points as x, y pairs in foreground-art pixels. The outlines were
    // traced by hand around each calm figure: along the top edge of the figure's rectangle,
    // down its right side, back along the feet and the ground line, closed on the left.
    constexpr float bassDrumOutline[] {
        // The first three pairs run along the top and down the right side of the bass drum's
        // sourceBounds (x 18 to 360, from y 370). The path closes from the last pair back up the
        // left side.
        18.0f, 370.0f, 360.0f, 370.0f, 360.0f, 631.0f, 360.0f, 631.0f, 330.0f, 629.0f, 329.0f, 633.0f,
        327.0f, 635.0f, 319.0f, 635.0f, 318.0f, 634.0f, 310.0f, 634.0f, 309.0f, 632.0f, 303.0f, 634.0f,
        271.0f, 633.0f, 270.0f, 627.0f, 266.0f, 627.0f, 265.0f, 629.0f, 258.0f, 629.0f, 256.0f, 631.0f,
        254.0f, 631.0f, 253.0f, 633.0f, 249.0f, 633.0f, 248.0f, 630.0f, 245.0f, 632.0f, 230.0f, 633.0f,
        229.0f, 630.0f, 215.0f, 630.0f, 213.0f, 628.0f, 196.0f, 628.0f, 195.0f, 631.0f, 193.0f, 631.0f,
        192.0f, 634.0f, 188.0f, 634.0f, 187.0f, 635.0f, 164.0f, 634.0f, 163.0f, 633.0f, 152.0f, 632.0f,
        150.0f, 635.0f, 144.0f, 635.0f, 143.0f, 634.0f, 142.0f, 637.0f, 131.0f, 636.0f, 130.0f, 638.0f,
        112.0f, 639.0f, 111.0f, 640.0f, 101.0f, 640.0f, 100.0f, 641.0f, 92.0f, 641.0f, 91.0f, 642.0f,
        81.0f, 642.0f, 80.0f, 637.0f, 77.0f, 637.0f, 68.0f, 640.0f, 65.0f, 643.0f, 63.0f, 648.0f,
        18.0f, 648.0f,
    };
    // These are samples along the feet, mostly four pixels apart in x, each y on a half pixel;
    // placeNeutralCharacter tests these against the surface.
    constexpr float bassDrumContacts[] {
        77.0f, 599.5f, 81.0f, 641.5f, 85.0f, 641.5f, 89.0f, 641.5f, 93.0f, 640.5f, 97.0f, 640.5f,
        101.0f, 639.5f, 105.0f, 639.5f, 109.0f, 639.5f, 113.0f, 638.5f, 117.0f, 638.5f, 121.0f, 637.5f,
        125.0f, 637.5f, 129.0f, 637.5f, 133.0f, 635.5f, 137.0f, 632.5f, 141.0f, 634.5f, 145.0f, 634.5f,
        149.0f, 634.5f, 270.0f, 629.5f, 274.0f, 632.5f, 278.0f, 632.5f, 282.0f, 632.5f, 286.0f, 632.5f,
        290.0f, 633.5f, 294.0f, 633.5f, 298.0f, 633.5f, 302.0f, 633.5f, 306.0f, 632.5f, 310.0f, 633.5f,
        314.0f, 633.5f, 318.0f, 634.5f, 322.0f, 634.5f, 326.0f, 634.5f, 330.0f, 628.5f,
    };

    // The right edge 779 and top 285 match the bass guitar's sourceBounds: 365 + 414 and 285.
    constexpr float bassGuitarOutline[] {
        365.0f, 285.0f, 779.0f, 285.0f, 779.0f, 387.0f, 710.0f, 461.0f, 680.0f, 580.0f, 680.0f, 669.0f,
        648.0f, 666.0f, 645.0f, 670.0f, 643.0f, 671.0f, 635.0f, 671.0f, 634.0f, 670.0f, 623.0f, 669.0f,
        622.0f, 666.0f, 605.0f, 667.0f, 604.0f, 666.0f, 588.0f, 665.0f, 587.0f, 664.0f, 570.0f, 663.0f,
        568.0f, 662.0f, 567.0f, 656.0f, 566.0f, 657.0f, 562.0f, 657.0f, 561.0f, 655.0f, 544.0f, 653.0f,
        543.0f, 652.0f, 535.0f, 652.0f, 534.0f, 651.0f, 528.0f, 651.0f, 527.0f, 650.0f, 512.0f, 649.0f,
        511.0f, 648.0f, 505.0f, 648.0f, 504.0f, 647.0f, 498.0f, 647.0f, 497.0f, 646.0f, 491.0f, 646.0f,
        490.0f, 645.0f, 484.0f, 645.0f, 483.0f, 644.0f, 469.0f, 643.0f, 468.0f, 642.0f, 467.0f, 642.0f,
        465.0f, 648.0f, 440.0f, 646.0f, 439.0f, 645.0f, 433.0f, 645.0f, 432.0f, 644.0f, 424.0f, 644.0f,
        423.0f, 643.0f, 415.0f, 643.0f, 414.0f, 642.0f, 402.0f, 641.0f, 398.0f, 638.0f, 396.0f, 634.0f,
        395.0f, 639.0f, 391.0f, 639.0f, 390.0f, 634.0f, 388.0f, 633.0f, 365.0f, 632.0f,
    };
    constexpr float bassGuitarContacts[] {
        394.0f, 637.5f, 398.0f, 637.5f, 402.0f, 640.5f, 406.0f, 640.5f, 410.0f, 641.5f, 414.0f, 642.5f,
        418.0f, 642.5f, 422.0f, 642.5f, 426.0f, 643.5f, 430.0f, 643.5f, 434.0f, 644.5f, 438.0f, 644.5f,
        442.0f, 645.5f, 446.0f, 646.5f, 450.0f, 646.5f, 454.0f, 646.5f, 458.0f, 646.5f, 462.0f, 647.5f,
        466.0f, 642.5f, 470.0f, 642.5f, 564.0f, 656.5f, 568.0f, 661.5f, 572.0f, 662.5f, 576.0f, 662.5f,
        580.0f, 663.5f, 584.0f, 663.5f, 588.0f, 664.5f, 592.0f, 664.5f, 596.0f, 665.5f, 600.0f, 665.5f,
        604.0f, 666.5f, 608.0f, 666.5f, 612.0f, 666.5f, 616.0f, 665.5f, 620.0f, 665.5f, 624.0f, 668.5f,
        628.0f, 669.5f, 632.0f, 669.5f, 636.0f, 670.5f, 640.0f, 670.5f, 644.0f, 669.5f, 648.0f, 665.5f,
    };

    constexpr float tambourineOutline[] {
        739.0f, 438.0f, 1009.0f, 438.0f, 1009.0f, 664.0f, 1009.0f, 664.0f, 1007.0f, 665.0f, 993.0f, 665.0f,
        992.0f, 666.0f, 978.0f, 666.0f, 977.0f, 667.0f, 961.0f, 667.0f, 960.0f, 668.0f, 954.0f, 668.0f,
        946.0f, 671.0f, 941.0f, 671.0f, 938.0f, 669.0f, 927.0f, 669.0f, 924.0f, 673.0f, 916.0f, 673.0f,
        915.0f, 676.0f, 908.0f, 675.0f, 907.0f, 670.0f, 905.0f, 671.0f, 879.0f, 671.0f, 878.0f, 672.0f,
        877.0f, 678.0f, 873.0f, 678.0f, 872.0f, 676.0f, 870.0f, 678.0f, 835.0f, 678.0f, 834.0f, 679.0f,
        825.0f, 679.0f, 820.0f, 675.0f, 819.0f, 673.0f, 796.0f, 673.0f, 796.0f, 650.0f, 739.0f, 643.0f,
    };
    constexpr float tambourineContacts[] {
        811.0f, 631.5f, 815.0f, 634.5f, 819.0f, 673.5f, 823.0f, 677.5f, 827.0f, 678.5f, 831.0f, 678.5f,
        835.0f, 677.5f, 839.0f, 677.5f, 843.0f, 677.5f, 847.0f, 677.5f, 851.0f, 677.5f, 855.0f, 677.5f,
        859.0f, 677.5f, 863.0f, 677.5f, 867.0f, 677.5f, 903.0f, 664.5f, 907.0f, 669.5f, 911.0f, 671.5f,
        915.0f, 672.5f, 919.0f, 672.5f, 923.0f, 672.5f, 927.0f, 668.5f, 931.0f, 668.5f, 935.0f, 668.5f,
        939.0f, 669.5f, 943.0f, 670.5f, 947.0f, 669.5f, 951.0f, 668.5f, 955.0f, 667.5f, 959.0f, 666.5f,
        963.0f, 664.5f, 967.0f, 659.5f,
    };

    constexpr float cymbalOutline[] {
        1090.0f, 313.0f, 1425.0f, 313.0f, 1425.0f, 542.5f, 1425.0f, 542.5f, 1382.0f, 607.0f, 1381.0f, 606.0f,
        1378.0f, 606.0f, 1374.0f, 612.0f, 1371.0f, 614.0f, 1358.0f, 616.0f, 1357.0f, 617.0f, 1351.0f, 617.0f,
        1349.0f, 619.0f, 1345.0f, 619.0f, 1343.0f, 617.0f, 1342.0f, 620.0f, 1338.0f, 620.0f, 1336.0f, 615.0f,
        1331.0f, 617.0f, 1322.0f, 618.0f, 1317.0f, 620.0f, 1313.0f, 620.0f, 1308.0f, 622.0f, 1304.0f, 622.0f,
        1299.0f, 624.0f, 1280.0f, 627.0f, 1279.0f, 628.0f, 1275.0f, 628.0f, 1274.0f, 629.0f, 1257.0f, 631.0f,
        1252.0f, 633.0f, 1248.0f, 633.0f, 1247.0f, 634.0f, 1242.0f, 634.0f, 1241.0f, 635.0f, 1236.0f, 635.0f,
        1234.0f, 636.0f, 1233.0f, 642.0f, 1231.0f, 643.0f, 1226.0f, 643.0f, 1220.0f, 645.0f, 1215.0f, 645.0f,
        1214.0f, 646.0f, 1208.0f, 646.0f, 1207.0f, 647.0f, 1201.0f, 647.0f, 1200.0f, 648.0f, 1194.0f, 648.0f,
        1193.0f, 649.0f, 1188.0f, 649.0f, 1187.0f, 650.0f, 1182.0f, 650.0f, 1181.0f, 651.0f, 1171.0f, 651.0f,
        1167.0f, 646.0f, 1166.0f, 646.0f, 1165.0f, 652.0f, 1161.0f, 652.0f, 1160.0f, 647.0f, 1159.0f, 647.0f,
        1158.0f, 648.0f, 1152.0f, 648.0f, 1151.0f, 649.0f, 1137.0f, 650.0f, 1136.0f, 651.0f, 1128.0f, 651.0f,
        1127.0f, 652.0f, 1120.0f, 652.0f, 1119.0f, 653.0f, 1105.0f, 654.0f, 1104.0f, 655.0f, 1090.0f, 656.0f,
    };
    constexpr float cymbalContacts[] {
        1165.0f, 648.5f, 1169.0f, 648.5f, 1173.0f, 650.5f, 1177.0f, 650.5f, 1181.0f, 649.5f, 1185.0f, 649.5f,
        1189.0f, 648.5f, 1193.0f, 647.5f, 1197.0f, 647.5f, 1201.0f, 646.5f, 1205.0f, 646.5f, 1209.0f, 645.5f,
        1213.0f, 645.5f, 1217.0f, 644.5f, 1221.0f, 643.5f, 1225.0f, 642.5f, 1229.0f, 642.5f, 1233.0f, 638.5f,
        1237.0f, 616.5f, 1241.0f, 615.5f, 1333.0f, 600.5f, 1337.0f, 603.5f, 1341.0f, 617.5f, 1345.0f, 618.5f,
        1349.0f, 617.5f, 1353.0f, 616.5f, 1357.0f, 615.5f, 1361.0f, 614.5f, 1365.0f, 614.5f, 1369.0f, 613.5f,
        1373.0f, 611.5f, 1377.0f, 606.5f, 1381.0f, 606.5f,
    };

    // Needs at least three points. closeSubPath adds the final edge back to the first point, so
    // the table does not repeat it.
    template <size_t N>
    juce::Path closedOutline (const float (&xy)[N])
    {
        static_assert (N % 2 == 0 && N >= 6, "outline needs x, y pairs");
        juce::Path path;
        path.startNewSubPath (xy[0], xy[1]);
        for (size_t i = 2; i < N; i += 2)
            path.lineTo (xy[i], xy[i + 1]);
        path.closeSubPath();
        return path;
    }

    // Makes N / 2 points, one per x, y pair, in table order; that order fixes the supportIndex
    // values a placement reports.
    template <size_t N>
    std::vector<juce::Point<float>> pointList (const float (&xy)[N])
    {
        std::vector<juce::Point<float>> points;
        points.reserve (N / 2);
        for (size_t i = 0; i < N; i += 2)
            points.emplace_back (xy[i], xy[i + 1]);
        return points;
    }

    // footAnchorBelow sits 3 pixels under the foot anchor. neutralAngle stays 0 here because the
    // lean is taken from neutralAngles during placement.
    template <size_t O, size_t C>
    CharacterSourceDefinition definition (const char* name, juce::Rectangle<int> bounds, juce::Point<float> foot,
                                          const float (&outline)[O], const float (&contacts)[C])
    {
        CharacterSourceDefinition d;
        d.name = name;
        d.sourceBounds = bounds;
        d.outline = closedOutline (outline);
        d.footAnchor = foot;
        d.footAnchorBelow = foot.translated (0.0f, 3.0f);
        d.neutralAngle = 0.0f;
        d.contactPoints = pointList (contacts);
        return d;
    }
} // namespace

// Rebuilt on each call, so every caller gets its own paths and point lists. Bounds are (x, y,
// width, height) in foreground-art pixels.
std::array<CharacterSourceDefinition, 4> characterSources()
{
    return { definition ("Bass drum", { 18, 370, 342, 286 }, { 208.0f, 632.0f }, bassDrumOutline, bassDrumContacts),
             definition ("Bass guitar", { 365, 285, 414, 400 }, { 520.0f, 654.0f }, bassGuitarOutline, bassGuitarContacts),
             definition ("Tambourine", { 739, 438, 270, 260 }, { 889.0f, 675.0f }, tambourineOutline, tambourineContacts),
             definition ("Cymbal", { 1090, 313, 335, 365 }, { 1272.0f, 633.0f }, cymbalOutline, cymbalContacts) };
}

// Example: the bass drum's foot anchor (208, 632) registers to (0.978 × 208 + 17.5, 0.978 × 632 -
// 42.5) = (220.924, 575.596).
juce::AffineTransform sourceRegistrationTransform()
{
    return juce::AffineTransform::scale (0.978f).translated (17.5f, -42.5f);
}

NeutralPlacement placeNeutralCharacter (const CharacterSourceDefinition& source, size_t index,
                                        const std::vector<juce::Point<float>>& surface)
{
    // Any index above 3 takes the cymbal's lean, shift and mirroring.
    index = std::min<size_t> (index, 3);
    NeutralPlacement result;

    // This is a copy, so the foot-anchor fallback does not touch the definition.
    auto contacts = source.contactPoints;
    if (contacts.empty())
        contacts.push_back (source.footAnchor);

    juce::AffineTransform mirror;
    if (neutralMirrored[index])
    {
        const auto& r = source.sourceBounds;
        const auto c = (float) (r.getX() + r.getWidth() / 2);
        // Reflects x about c, the integer centre of sourceBounds: x' = 2c - x. For the tambourine
        // c = 739 + 270 / 2 = 874, so its foot anchor x 889 maps to 859. An odd width drops its
        // half pixel in the division.
        mirror = juce::AffineTransform (-1.0f, 0.0f, 2.0f * c, 0.0f, 1.0f, 0.0f);
    }

    const auto registration = sourceRegistrationTransform();
    // The pivot is where the foot anchor lands after mirroring and registration, so the lean turns
    // the figure about its foot in design units.
    const auto pivot = source.footAnchor.transformedBy (mirror).transformedBy (registration);
    // Order matters: mirror and register first, then rotate by the lean converted to radians, then
    // shift sideways. The cymbal's -54 shift applies after its 13.41 degree lean.
    const auto turned = mirror.followedBy (registration)
                            .rotated (neutralAngles[index] * juce::MathConstants<float>::pi / 180.0f, pivot.x, pivot.y)
                            .translated (neutralXShifts[index], 0.0f);

    // The inside flag that surfaceHeightAt sets is discarded here; coverage is checked separately
    // through allOver.
    const auto heightAt = [&surface] (double x)
    {
        bool inside = false;
        return surfaceHeightAt (surface, x, inside);
    };

    // Coverage compares each contact against the first and last surface x, which needs the surface
    // sorted by x. An empty surface leaves it false.
    bool allOver = ! surface.empty();
    // gap is surface height minus contact y, with y growing downward: positive means the contact
    // floats above the surface, negative means it sinks below. The least gap marks the contact
    // that touches first as the figure falls, and a tie keeps the earlier index because the test
    // is strict.
    double least = std::numeric_limits<double>::max();
    for (size_t i = 0; i < contacts.size(); ++i)
    {
        const auto p = contacts[i].transformedBy (turned);
        if (surface.empty() || p.x < surface.front().x || p.x > surface.back().x)
            allOver = false;
        const double gap = heightAt (p.x) - p.y;
        if (gap < least)
        {
            least = gap;
            result.supportIndex = i;
        }
    }

    result.dropGap = least;
    result.contactsOverSurface = allOver;
    // Moving down by least + 0.5 puts the support contact half a unit under the surface. Example:
    // least = 12.3 moves the figure 12.8 units down and leaves that contact's gap at -0.5; a
    // negative least lifts the figure.
    result.neutralTransform = turned.translated (0.0f, (float) (least + 0.5));
    result.neutralAnchor = source.footAnchor.transformedBy (result.neutralTransform);
    // Both points are read through the final transform, so they include the drop.
    result.neutralSupport = contacts[result.supportIndex].transformedBy (result.neutralTransform);

    // The drop is purely vertical, so each contact's x and its surface height stay the same. Every
    // gap shrinks by least + 0.5, up to float rounding, and minimumGap ends near -0.5.
    result.minimumGap = std::numeric_limits<double>::max();
    result.contactGaps.resize (contacts.size());
    for (size_t i = 0; i < contacts.size(); ++i)
    {
        const auto p = contacts[i].transformedBy (result.neutralTransform);
        result.contactGaps[i] = heightAt (p.x) - p.y;
        result.minimumGap = std::min (result.minimumGap, result.contactGaps[i]);
    }
    return result;
}

} // namespace panicplatformview
