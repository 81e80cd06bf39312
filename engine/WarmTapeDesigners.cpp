#include "engine/WarmTapeDesigners.h"

#include <stdexcept>

namespace
{
using abc::warmtape::Coefficients;
using abc::warmtape::Design;

// Analogue prototype (B2 s^2 + B1 s + B0) / (s^2 + A1 s + A0), s in rad/s.
struct Prototype
{
    double B2, B1, B0, A1, A0;
};

// Bilinear transform without pre-warping: s = K (1 - z^-1) / (1 + z^-1), K = 2 rate.
Coefficients bilinear (const Prototype& p, double rate) noexcept
{
    const double k = 2.0 * rate;
    const double k2 = k * k;
    const double m = k2 + p.A1 * k + p.A0;

    return { (p.B2 * k2 + p.B1 * k + p.B0) / m,
             2.0 * (p.B0 - p.B2 * k2) / m,
             (p.B2 * k2 - p.B1 * k + p.B0) / m,
             2.0 * (p.A0 - k2) / m,
             (k2 - p.A1 * k + p.A0) / m };
}

// First-order prototype (B1 s + B0) / (s + A0).
Coefficients bilinearFirstOrder (double B1, double B0, double A0, double rate) noexcept
{
    const double k = 2.0 * rate;
    const double m = k + A0;

    return { (B1 * k + B0) / m, (B0 - B1 * k) / m, 0.0, (A0 - k) / m, 0.0 };
}

// Pins the cascade to unity gain at 1 kHz through its first section's numerator.
template <std::size_t N>
void normalise (std::array<Coefficients, N>& cascade, double rate)
{
    const auto h = abc::warmtape::response (cascade, 1000.0, rate);
    const double g = std::hypot (h.real(), h.imag());

    if (! (g > 0.0 && std::isfinite (g)))
        throw std::runtime_error ("Invalid Warm Tape filter normalization");

    cascade[0].b0 /= g;
    cascade[0].b1 /= g;
    cascade[0].b2 /= g;
}

// Warm Tape prototypes. Section 1's B0 and A0 differ in their last digit; both are used as
// they stand.
constexpr Prototype rumbleHighpass { 1.0, 0.0, 0.0, 231.46872318102604, 22925.45855127678 };
constexpr Prototype lowDip { 0.9485365404815193, 1070.1805119809133, 300555.73201235215, 1144.9697729796708, 300555.7320123522 };
constexpr Prototype presenceBell { 1.0, 3561.6631244037408, 53518935.854922935, 3226.190447242365, 53518935.854922935 };
constexpr Prototype airBoost { 1.2852346407740953, 192594.57476121446, 15158013743.167526, 153855.0382174842, 15158013743.167526 };
constexpr double shelfGain = 0.7148430082720272;
constexpr double shelfCorner = 527.0953619678891;
constexpr double lowpassA0 = 11793966068.35766;
constexpr double lowpassA1 = 149851.68361569758;

// Character voicings.
constexpr Prototype characterDip { 0.9485365404815193, 1409.1985393404714, 2273956.8540109876, 1774.075851438942, 2273956.8540109876 };
constexpr Prototype character4Shelf { 1.0, 112397.03017127285, 1112969095.3014572, 138581.50432896422, 1474320679.8980784 };
constexpr double characterShelfCorner = 14137.16694115407; // 2 pi 2250
constexpr double character4LowpassRaise = 1.0583005244258363;
constexpr double characterLowpassRaise = 1.12;

// The low-pass with its frequency raised by q, Q unchanged.
Prototype lowpass (double q) noexcept
{
    const double a0 = lowpassA0 * q * q;
    return { 0.0, 0.0, a0, q * lowpassA1, a0 };
}

// The designs for a 48000 Hz host at 4x (192000 Hz) and 16x (768000 Hz), kept as first
// computed so those two common rates give bit-identical filters on every build.
const Design storedAt192000 {
    { { { 0.9839543680252334, -1.9679087360504668, 0.9839543680252334, -1.9987945386597485, 0.9987951601778756 },
        { 0.9484954524647647, -1.8914255006661063, 0.9429381770430982, -1.994046227122778, 0.9940543559645344 },
        { 1.0008660363994255, -1.9819037351663016, 0.9824768791403302, -1.9819037351663016, 0.9833429155397557 },
        { 1.2568199939641747, -1.5729543553138672, 0.5896282749525926, -1.193516994912119, 0.467010908515019 } } },
    { { { 0.9970638299680245, -0.993242037326549, 0.0, -0.9972584747950117, 0.0 },
        { 0.05440196585754985, 0.1088039317150997, 0.05440196585754985, -1.251535114708482, 0.46914297813868155 } } }
};

const Design storedAt768000 {
    { { { 0.9844222878341077, -1.9688445756682154, 0.9844222878341077, -1.9996986149854334, 0.9996986538478807 },
        { 0.9485262258503986, -1.895659516427467, 0.9471337997659441, -1.9985097554254014, 0.9985102646142773 },
        { 1.000217943980819, -1.995717585919611, 0.9955901868338782, -1.995717585919611, 0.9958081308146971 },
        { 1.2805514746739581, -2.3112604694010295, 1.0539327680463204, -1.7957408584092376, 0.8189646317284864 } } },
    { { { 0.9966547659730262, -0.9956983350362316, 0.0, -0.9993139133523139, 0.0 },
        { 0.004533939825644641, 0.009067879651289282, 0.004533939825644641, -1.8048946216625155, 0.823030380965094 } } }
};
} // namespace

namespace abc::warmtape
{
Design design (double rate)
{
    if (! std::isfinite (rate) || rate <= 2000.0)
        throw std::invalid_argument ("Invalid Warm Tape processing rate");

    if (rate == 192000.0)
        return storedAt192000;

    if (rate == 768000.0)
        return storedAt768000;

    Design d;
    d.pre[0] = bilinear (rumbleHighpass, rate);
    d.pre[1] = bilinear (lowDip, rate);
    d.pre[2] = bilinear (presenceBell, rate);
    d.pre[3] = bilinear (airBoost, rate);
    d.post[0] = bilinearFirstOrder (shelfGain, shelfCorner, shelfCorner, rate);
    d.post[1] = bilinear (lowpass (1.0), rate);

    normalise (d.pre, rate);
    normalise (d.post, rate);
    return d;
}
} // namespace abc::warmtape

namespace characterlab
{
abc::warmtape::Design design (double rate, int character)
{
    auto d = abc::warmtape::design (rate);

    if (character == 0)
        return d;

    // Sections 0, 2 and 4 keep the plain design (0 and 4 with its normalisation applied).
    d.pre[1] = bilinear (characterDip, rate);

    double raise = characterLowpassRaise;

    if (character == 4)
    {
        d.pre[3] = bilinear (character4Shelf, rate);
        raise = character4LowpassRaise;
    }
    else
    {
        // A first-order high shelf about 2250 Hz: +1.25 dB for character 3, +2 dB otherwise.
        const double treble = character == 3 ? std::pow (10.0, 0.0625) : std::pow (10.0, 0.1);
        d.pre[3] = bilinearFirstOrder (treble, characterShelfCorner, characterShelfCorner, rate);
    }

    d.post[1] = bilinear (lowpass (raise), rate);

    normalise (d.pre, rate);
    normalise (d.post, rate);
    return d;
}
} // namespace characterlab
