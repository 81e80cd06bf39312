#pragma once

#include <cmath>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define CALDERINE_PAIR_SSE2 1
#endif

// Both channels side by side in the two lanes of one SSE2 register, and the same operations on a
// plain double for one channel, so that one piece of code serves mono and stereo. The kernel's
// recursive filters are serial chains bound by the latency of their multiply-adds; two channels
// in one chain do twice the work per step at the same latency.
//
// Every operation is the plain IEEE operation per lane, in the order written, so each lane
// computes exactly what the same code computes on one double: stereo results are bit for bit the
// mono ones. (Without SSE2 the lanes are two doubles side by side, with the same results.)
namespace quality::lanes
{
#if CALDERINE_PAIR_SSE2
struct Mask
{
    __m128d m;
};

struct Pair
{
    __m128d v;

    Pair() noexcept : v (_mm_setzero_pd()) {}
    explicit Pair (__m128d value) noexcept : v (value) {}
    Pair (double both) noexcept : v (_mm_set1_pd (both)) {}
    Pair (double first, double second) noexcept : v (_mm_set_pd (second, first)) {}

    double first() const noexcept { return _mm_cvtsd_f64 (v); }
    double second() const noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }
};

inline Pair operator+ (Pair a, Pair b) noexcept { return Pair (_mm_add_pd (a.v, b.v)); }
inline Pair operator- (Pair a, Pair b) noexcept { return Pair (_mm_sub_pd (a.v, b.v)); }
inline Pair operator* (Pair a, Pair b) noexcept { return Pair (_mm_mul_pd (a.v, b.v)); }
inline Pair operator/ (Pair a, Pair b) noexcept { return Pair (_mm_div_pd (a.v, b.v)); }
inline Pair operator- (Pair a) noexcept { return Pair (_mm_xor_pd (a.v, _mm_set1_pd (-0.0))); }
inline Mask operator== (Pair a, Pair b) noexcept { return { _mm_cmpeq_pd (a.v, b.v) }; }
inline Mask operator< (Pair a, Pair b) noexcept { return { _mm_cmplt_pd (a.v, b.v) }; }
inline Mask operator<= (Pair a, Pair b) noexcept { return { _mm_cmple_pd (a.v, b.v) }; }
inline Mask operator> (Pair a, Pair b) noexcept { return { _mm_cmpgt_pd (a.v, b.v) }; }
inline Mask operator>= (Pair a, Pair b) noexcept { return { _mm_cmpge_pd (a.v, b.v) }; }
inline Mask operator& (Mask a, Mask b) noexcept { return { _mm_and_pd (a.m, b.m) }; }
inline Mask operator| (Mask a, Mask b) noexcept { return { _mm_or_pd (a.m, b.m) }; }

inline Pair absolute (Pair a) noexcept { return Pair (_mm_andnot_pd (_mm_set1_pd (-0.0), a.v)); }
inline Pair minimum (Pair a, Pair b) noexcept { return Pair (_mm_min_pd (a.v, b.v)); }
inline Pair maximum (Pair a, Pair b) noexcept { return Pair (_mm_max_pd (a.v, b.v)); }

// The magnitude of m with the sign of s.
inline Pair withSignOf (Pair m, Pair s) noexcept
{
    const __m128d sign = _mm_set1_pd (-0.0);
    return Pair (_mm_or_pd (_mm_andnot_pd (sign, m.v), _mm_and_pd (sign, s.v)));
}

// Two consecutive values of one channel.
inline Pair load (const double* p) noexcept { return Pair (_mm_loadu_pd (p)); }
inline void store (double* p, Pair v) noexcept { _mm_storeu_pd (p, v.v); }

// Lane by lane: a where the mask is set, else b.
inline Pair select (Mask m, Pair a, Pair b) noexcept
{
    return Pair (_mm_or_pd (_mm_and_pd (m.m, a.v), _mm_andnot_pd (m.m, b.v)));
}

inline bool any (Mask m) noexcept { return _mm_movemask_pd (m.m) != 0; }
inline bool all (Mask m) noexcept { return _mm_movemask_pd (m.m) == 3; }
#else
struct Mask
{
    bool m[2];
};

struct Pair
{
    double v[2];

    Pair() noexcept : v { 0.0, 0.0 } {}
    Pair (double both) noexcept : v { both, both } {}
    Pair (double first, double second) noexcept : v { first, second } {}

    double first() const noexcept { return v[0]; }
    double second() const noexcept { return v[1]; }
};

template <typename Op>
inline Pair lanewise (Pair a, Pair b, Op op) noexcept { return { op (a.v[0], b.v[0]), op (a.v[1], b.v[1]) }; }
template <typename Op>
inline Mask compare (Pair a, Pair b, Op op) noexcept { return { { op (a.v[0], b.v[0]), op (a.v[1], b.v[1]) } }; }

inline Pair operator+ (Pair a, Pair b) noexcept { return lanewise (a, b, [] (double x, double y) { return x + y; }); }
inline Pair operator- (Pair a, Pair b) noexcept { return lanewise (a, b, [] (double x, double y) { return x - y; }); }
inline Pair operator* (Pair a, Pair b) noexcept { return lanewise (a, b, [] (double x, double y) { return x * y; }); }
inline Pair operator/ (Pair a, Pair b) noexcept { return lanewise (a, b, [] (double x, double y) { return x / y; }); }
inline Pair operator- (Pair a) noexcept { return { -a.v[0], -a.v[1] }; }
inline Mask operator== (Pair a, Pair b) noexcept { return compare (a, b, [] (double x, double y) { return x == y; }); }
inline Mask operator< (Pair a, Pair b) noexcept { return compare (a, b, [] (double x, double y) { return x < y; }); }
inline Mask operator<= (Pair a, Pair b) noexcept { return compare (a, b, [] (double x, double y) { return x <= y; }); }
inline Mask operator> (Pair a, Pair b) noexcept { return compare (a, b, [] (double x, double y) { return x > y; }); }
inline Mask operator>= (Pair a, Pair b) noexcept { return compare (a, b, [] (double x, double y) { return x >= y; }); }
inline Mask operator& (Mask a, Mask b) noexcept { return { { a.m[0] && b.m[0], a.m[1] && b.m[1] } }; }
inline Mask operator| (Mask a, Mask b) noexcept { return { { a.m[0] || b.m[0], a.m[1] || b.m[1] } }; }

inline Pair absolute (Pair a) noexcept { return { std::abs (a.v[0]), std::abs (a.v[1]) }; }
inline Pair minimum (Pair a, Pair b) noexcept { return { a.v[0] < b.v[0] ? a.v[0] : b.v[0], a.v[1] < b.v[1] ? a.v[1] : b.v[1] }; }
inline Pair maximum (Pair a, Pair b) noexcept { return { a.v[0] > b.v[0] ? a.v[0] : b.v[0], a.v[1] > b.v[1] ? a.v[1] : b.v[1] }; }
inline Pair withSignOf (Pair m, Pair s) noexcept { return { std::copysign (m.v[0], s.v[0]), std::copysign (m.v[1], s.v[1]) }; }
inline Pair load (const double* p) noexcept { return { p[0], p[1] }; }
inline void store (double* p, Pair v) noexcept { p[0] = v.v[0]; p[1] = v.v[1]; }
inline Pair select (Mask m, Pair a, Pair b) noexcept { return { m.m[0] ? a.v[0] : b.v[0], m.m[1] ? a.v[1] : b.v[1] }; }
inline bool any (Mask m) noexcept { return m.m[0] || m.m[1]; }
inline bool all (Mask m) noexcept { return m.m[0] && m.m[1]; }
#endif

inline Pair& operator+= (Pair& a, Pair b) noexcept { return a = a + b; }

// One channel: the same names on a plain double.
inline double absolute (double v) noexcept { return std::abs (v); }
inline double minimum (double a, double b) noexcept { return a < b ? a : b; }
inline double maximum (double a, double b) noexcept { return a > b ? a : b; }
inline double withSignOf (double m, double s) noexcept { return std::copysign (m, s); }
inline double select (bool m, double a, double b) noexcept { return m ? a : b; }
inline bool any (bool m) noexcept { return m; }
inline bool all (bool m) noexcept { return m; }

template <typename V>
constexpr int width = 1;

template <>
inline constexpr int width<Pair> = 2;

// The lanes' value from each channel's (the second is ignored for one lane), and back.
//
// Two single loads, not one wide load the compiler might merge them into: the values were
// usually just stored one by one, and a wide load over two narrow stores cannot take its data
// from the store buffer and stalls.
template <typename V>
inline V gather (const double& first, [[maybe_unused]] const double& second) noexcept
{
    if constexpr (width<V> == 2)
    {
#if CALDERINE_PAIR_SSE2
        return Pair (_mm_loadh_pd (_mm_load_sd (&first), &second));
#else
        return Pair (first, second);
#endif
    }
    else
    {
        return first;
    }
}

template <typename V>
inline void scatter (V v, double& first, [[maybe_unused]] double& second) noexcept
{
    if constexpr (width<V> == 2)
    {
        first = v.first();
        second = v.second();
    }
    else
    {
        first = v;
    }
}
} // namespace quality::lanes
