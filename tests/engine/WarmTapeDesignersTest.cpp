#include "engine/WarmTapeDesigners.h"
#include "tests/support/FilterResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <stdexcept>
#include <string>

using abc::warmtape::Coefficients;
using abc::warmtape::Design;
using testsupport::decibels;

namespace
{
constexpr double pi = 3.141592653589793;
const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// Analogue prototype (B2 s^2 + B1 s + B0) / (A2 s^2 + A1 s + A0); first order has B2 = A2 = 0.
struct Prototype
{
    double B2, B1, B0, A2, A1, A0;

    std::complex<double> at (std::complex<double> s) const
    {
        return (B2 * s * s + B1 * s + B0) / (A2 * s * s + A1 * s + A0);
    }
};

Prototype secondOrder (double B2, double B1, double B0, double A1, double A0) { return { B2, B1, B0, 1.0, A1, A0 }; }
Prototype firstOrder (double B1, double B0, double A0) { return { 0.0, B1, B0, 0.0, 1.0, A0 }; }
Prototype lowpass (double q)
{
    const double a0 = 11793966068.35766 * q * q;
    return secondOrder (0.0, 0.0, a0, q * 149851.68361569758, a0);
}

// The six prototypes each character's design must realise (sections 0..3 pre, 4..5 post).
std::array<Prototype, 6> prototypesFor (int character)
{
    std::array<Prototype, 6> p {
        secondOrder (1.0, 0.0, 0.0, 231.46872318102604, 22925.45855127678),
        secondOrder (0.9485365404815193, 1070.1805119809133, 300555.73201235215, 1144.9697729796708, 300555.7320123522),
        secondOrder (1.0, 3561.6631244037408, 53518935.854922935, 3226.190447242365, 53518935.854922935),
        secondOrder (1.2852346407740953, 192594.57476121446, 15158013743.167526, 153855.0382174842, 15158013743.167526),
        firstOrder (0.7148430082720272, 527.0953619678891, 527.0953619678891),
        lowpass (1.0),
    };

    if (character == 0)
        return p;

    p[1] = secondOrder (0.9485365404815193, 1409.1985393404714, 2273956.8540109876, 1774.075851438942, 2273956.8540109876);

    if (character == 4)
    {
        p[3] = secondOrder (1.0, 112397.03017127285, 1112969095.3014572, 138581.50432896422, 1474320679.8980784);
        p[5] = lowpass (1.0583005244258363);
    }
    else
    {
        const double treble = character == 3 ? std::pow (10.0, 0.0625) : std::pow (10.0, 0.1);
        p[3] = firstOrder (treble, 14137.16694115407, 14137.16694115407);
        p[5] = lowpass (1.12);
    }
    return p;
}

const Coefficients& section (const Design& d, int i) { return i < 4 ? d.pre[(size_t) i] : d.post[(size_t) (i - 4)]; }

// A bilinear transform without pre-warping maps analogue frequency 2 rate tan(pi f / rate) to f,
// so each digital section must equal its prototype there, up to the normalising factor carried
// by the first section of each cascade (sections 0 and 4).
void expectRealisesPrototypes (const Design& d, int character, double rate, double tolerance)
{
    const auto prototypes = prototypesFor (character);

    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE (testing::Message() << "section " << i);
        std::complex<double> firstRatio;

        for (double f : { 30.0, 240.0, 1000.0, 5000.0, 16000.0 })
        {
            const std::complex<double> s (0.0, 2.0 * rate * std::tan (pi * f / rate));
            const auto ratio = testsupport::biquadResponse (section (d, i), f, rate) / prototypes[(size_t) i].at (s);

            if (f == 30.0)
                firstRatio = ratio;

            EXPECT_NEAR (std::abs (ratio / firstRatio - 1.0), 0.0, tolerance) << f << " Hz";

            if (i != 0 && i != 4)
            {
                EXPECT_NEAR (std::abs (ratio - 1.0), 0.0, tolerance) << f << " Hz";
            }
        }
    }
}

void expectIdentical (const Design& a, const Design& b)
{
    for (int i = 0; i < 6; ++i)
    {
        const auto& x = section (a, i);
        const auto& y = section (b, i);
        EXPECT_TRUE (x.b0 == y.b0 && x.b1 == y.b1 && x.b2 == y.b2 && x.a1 == y.a1 && x.a2 == y.a2) << "section " << i;
    }
}

double cascadeGain (const Design& d, double frequency, double rate, bool pre)
{
    return std::abs (pre ? abc::warmtape::response (d.pre, frequency, rate) : abc::warmtape::response (d.post, frequency, rate));
}

// Returns the exception's dynamic kind and text, or "none".
template <typename Call>
std::string thrownBy (Call call)
{
    try
    {
        call();
    }
    catch (const std::invalid_argument& e)
    {
        return std::string ("invalid_argument: ") + e.what();
    }
    catch (const std::runtime_error& e)
    {
        return std::string ("runtime_error: ") + e.what();
    }
    catch (...)
    {
        return "other";
    }
    return "none";
}
} // namespace

TEST (WarmTapeDesigners, CascadesAreUnityAtOneKilohertzForEveryCharacter)
{
    const double rates[] = { 2000.5, 44100.0 * 4, 96000.0 * 4, 192000.0, 768000.0, 705600.0, 1536000.0, 3072000.0 };

    for (double rate : rates)
        for (int character : { 0, 1, 2, 3, 4 })
        {
            SCOPED_TRACE (testing::Message() << "rate " << rate << " character " << character);
            const auto d = characterlab::design (rate, character);

            // Rescaling the 20 Hz high-pass's numerator is ill-conditioned at high rates (its
            // zeros sit at z = 1), so unity holds to about 1e-11 there rather than to the ulp.
            EXPECT_NEAR (cascadeGain (d, 1000.0, rate, true), 1.0, 1.0e-10);
            EXPECT_NEAR (cascadeGain (d, 1000.0, rate, false), 1.0, 1.0e-12);

            EXPECT_EQ (d.post[0].b2, 0.0);
            EXPECT_EQ (d.post[0].a2, 0.0);
        }
}

TEST (WarmTapeDesigners, SectionsRealiseTheirPrototypes)
{
    for (double rate : { 176400.0, 384000.0, 705600.0, 1536000.0 })
        for (int character : { 0, 1, 3, 4 })
        {
            SCOPED_TRACE (testing::Message() << "rate " << rate << " character " << character);
            expectRealisesPrototypes (characterlab::design (rate, character), character, rate, 1.0e-7);
        }

    // The stored sets realise the same prototypes.
    expectRealisesPrototypes (abc::warmtape::design (192000.0), 0, 192000.0, 1.0e-7);
    expectRealisesPrototypes (abc::warmtape::design (768000.0), 0, 768000.0, 1.0e-7);
}

TEST (WarmTapeDesigners, StoredSetsAreReturnedAsStoredAndAgreeWithTheDesign)
{
    const auto a = abc::warmtape::design (192000.0);
    EXPECT_EQ (a.pre[0].b0, 0.9839543680252334);
    EXPECT_EQ (a.pre[3].a2, 0.467010908515019);
    EXPECT_EQ (a.post[1].a2, 0.46914297813868155);

    const auto b = abc::warmtape::design (768000.0);
    EXPECT_EQ (b.pre[0].b0, 0.9844222878341077);
    EXPECT_EQ (b.pre[0].b1, -1.9688445756682154);
    EXPECT_EQ (b.post[1].a2, 0.823030380965094);

    // Each stored entry agrees with the computed design at the neighbouring rates: the
    // normalised numerators of sections 0 and 4 to about 1e-11 (the normalisation of the
    // 20 Hz high-pass at 768 kHz is ill-conditioned), every other entry to a few ulps.
    for (double rate : { 192000.0, 768000.0 })
    {
        const auto stored = abc::warmtape::design (rate);

        for (double neighbour : { std::nextafter (rate, inf), std::nextafter (rate, 0.0) })
        {
            const auto computed = abc::warmtape::design (neighbour);
            bool anyDifferent = false;

            for (int i = 0; i < 6; ++i)
            {
                const auto& s = section (stored, i);
                const auto& c = section (computed, i);
                const double pairs[5][2] = { { s.b0, c.b0 }, { s.b1, c.b1 }, { s.b2, c.b2 }, { s.a1, c.a1 }, { s.a2, c.a2 } };
                for (int k = 0; k < 5; ++k)
                {
                    const bool normalisedNumerator = (i == 0 || i == 4) && k < 3;
                    const double tolerance = normalisedNumerator ? 2.0e-11 : 4.0e-15;
                    EXPECT_NEAR (pairs[k][0], pairs[k][1], tolerance * std::abs (pairs[k][1]))
                        << "rate " << neighbour << " section " << i << " entry " << k;
                    anyDifferent = anyDifferent || pairs[k][0] != pairs[k][1];
                }
            }
            EXPECT_TRUE (anyDifferent) << "the rate " << neighbour << " must be computed";
        }
    }
}

TEST (WarmTapeDesigners, CharacterVariantsDifferAsVoiced)
{
    for (double rate : { 192000.0, 352800.0, 768000.0 })
    {
        SCOPED_TRACE (testing::Message() << "rate " << rate);
        const auto plain = abc::warmtape::design (rate);

        expectIdentical (characterlab::design (rate, 0), plain);
        expectIdentical (characterlab::design (rate, 1), characterlab::design (rate, 2));
        expectIdentical (characterlab::design (rate, 7), characterlab::design (rate, 1));
        expectIdentical (characterlab::design (rate, -1), characterlab::design (rate, 1));

        for (int character : { 1, 3, 4 })
        {
            const auto d = characterlab::design (rate, character);

            // Section 2 is kept; sections 0 and 4 keep their poles and only rescale.
            EXPECT_TRUE (d.pre[2].b0 == plain.pre[2].b0 && d.pre[2].a2 == plain.pre[2].a2);
            EXPECT_EQ (d.pre[0].a1, plain.pre[0].a1);
            EXPECT_EQ (d.post[0].a1, plain.post[0].a1);
            EXPECT_NE (d.pre[1].a1, plain.pre[1].a1);

            // Characters other than 4 use a first-order treble shelf.
            EXPECT_EQ (d.pre[3].b2 == 0.0 && d.pre[3].a2 == 0.0, character != 4) << character;
        }

        // Treble shelf: +2 dB (characters 1, 2), +1.25 dB (character 3) at the Nyquist frequency.
        EXPECT_NEAR (decibels (testsupport::biquadResponse (characterlab::design (rate, 1).pre[3], rate / 2, rate)), 2.0, 1.0e-9);
        EXPECT_NEAR (decibels (testsupport::biquadResponse (characterlab::design (rate, 3).pre[3], rate / 2, rate)), 1.25, 1.0e-9);

        // Character 4: second-order shelf with the bass 2.44 dB below the treble.
        const auto four = characterlab::design (rate, 4);
        EXPECT_NEAR (decibels (testsupport::biquadResponse (four.pre[3], 0.0, rate))
                         - decibels (testsupport::biquadResponse (four.pre[3], rate / 2, rate)),
                     -2.44, 0.005);

        // The character dip: about -2 dB at 240 Hz against the 0 dB bass.
        const auto one = characterlab::design (rate, 1);
        EXPECT_NEAR (decibels (testsupport::biquadResponse (one.pre[1], 240.0, rate)), -2.0, 0.05);
        EXPECT_NEAR (decibels (testsupport::biquadResponse (one.pre[1], 0.0, rate)), 0.0, 1.0e-9);
    }

    // The raised low-pass: the plain one's response moved up in frequency by q (checked at a
    // rate high enough for the bilinear warping to be negligible).
    const double rate = 3072000.0;
    const auto plain = abc::warmtape::design (rate);
    const std::pair<int, double> raised[] = { { 1, 1.12 }, { 3, 1.12 }, { 4, 1.0583005244258363 } };
    for (const auto& [character, q] : raised)
    {
        const auto d = characterlab::design (rate, character);
        for (double f : { 5000.0, 17280.0, 40000.0 })
            EXPECT_NEAR (decibels (testsupport::biquadResponse (d.post[1], f * q, rate)),
                         decibels (testsupport::biquadResponse (plain.post[1], f, rate)), 0.02)
                << character << " at " << f;
    }
}

TEST (WarmTapeDesigners, RejectsInvalidRatesWithTheirTexts)
{
    const std::string invalidRate = "invalid_argument: Invalid Warm Tape processing rate";
    const double rejected[] = { 2000.0, 1999.999, 500.0 * 4, 125.0 * 16, 0.0, -0.0, -1.0, -192000.0, notANumber, inf, -inf };

    for (double rate : rejected)
    {
        EXPECT_EQ (thrownBy ([rate] { abc::warmtape::design (rate); }), invalidRate) << rate;
        for (int character : { 0, 3, 4 })
            EXPECT_EQ (thrownBy ([rate, character] { characterlab::design (rate, character); }), invalidRate) << rate;
    }

    EXPECT_EQ (thrownBy ([] { abc::warmtape::design (2000.5); }), "none");
    EXPECT_EQ (thrownBy ([] { abc::warmtape::design (500.25 * 4); }), "none");

    // Finite rates so large that the transform overflows leave no finite gain to normalise by.
    const std::string normalisation = "runtime_error: Invalid Warm Tape filter normalization";
    for (double rate : { 1.0e300, std::numeric_limits<double>::max() })
    {
        EXPECT_EQ (thrownBy ([rate] { abc::warmtape::design (rate); }), normalisation) << rate;
        EXPECT_EQ (thrownBy ([rate] { characterlab::design (rate, 4); }), normalisation) << rate;
    }
}

TEST (WarmTapeDesigners, ResponseOfCascades)
{
    const std::array<Coefficients, 4> transparent {};
    for (double f : { 0.0, 1.0, 1000.0, 20000.0, 96000.0, 150000.0 })
        EXPECT_EQ (abc::warmtape::response (transparent, f, 192000.0), std::complex<double> (1.0, 0.0)) << f;

    const auto d = abc::warmtape::design (352800.0);
    const std::array<Coefficients, 1> one { d.pre[2] };
    const Coefficients asCArray[2] = { d.post[0], d.post[1] };

    for (double f : { 50.0, 1164.3, 12000.0 })
    {
        const auto expected = testsupport::biquadResponse (d.pre[2], f, 352800.0);
        EXPECT_NEAR (std::abs (abc::warmtape::response (one, f, 352800.0) / expected - 1.0), 0.0, 1.0e-10);

        const auto expectedPost = testsupport::biquadResponse (d.post[0], f, 352800.0) * testsupport::biquadResponse (d.post[1], f, 352800.0);
        EXPECT_NEAR (std::abs (abc::warmtape::response (asCArray, f, 352800.0) / expectedPost - 1.0), 0.0, 1.0e-10);
    }

    // The presence bell peaks about +0.86 dB near 1164 Hz.
    EXPECT_NEAR (decibels (abc::warmtape::response (one, 1164.3, 352800.0)), 0.86, 0.01);

    // A non-finite angle gives NaN, without throwing.
    EXPECT_TRUE (std::isnan (abc::warmtape::response (one, 1000.0, notANumber).real()));
    EXPECT_TRUE (std::isnan (abc::warmtape::response (one, inf, 48000.0).real()));
}
