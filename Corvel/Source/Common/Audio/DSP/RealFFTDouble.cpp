#include "Audio/DSP/RealFFTDouble.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <type_traits>
#include <utility>

// The real transform of n values runs as a complex transform of m = n / 2 values
// z[j] = a[2j] + i a[2j + 1] (recursive split-radix, decimation in frequency, results
// in bit-reversed order, then one permutation), followed by the step that separates
// the spectra of the even and the odd samples. Both transforms use the kernel
// e^(+2 pi i jk / m) forward, which is what gives I[k] the plus sign of the sine sum.
//
// Table (n_b / 2 doubles for the size n_b it was built for, m_b = n_b / 2):
//   [0, nw)        nw = n_b / 4: for t < m_b / 8, cos t0, sin t0, cos 3t0, sin 3t0 with
//                  t0 = 2 pi t / m_b; the quarter above m_b / 8 follows by symmetry.
//   [nw, nw + nc)  nc = n_b / 4: 0.5 cos(2 pi j / n_b); the sines are the same values
//                  read backwards.
// Work area: [0] = nw, [1] = nc of the built tables (0 = nothing built). A smaller size
// reads the same tables with a stride.

namespace Corvel::Audio::DSP::Algorithm {

namespace {

using V2 = double __attribute__((vector_size(16)));

inline V2 Load(const double* p) // audio thread
{
    V2 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void Store(double* p, V2 v) // audio thread
{
    std::memcpy(p, &v, sizeof v);
}

inline V2 Splat(double x) // audio thread
{
    return V2{x, x};
}

// x * (wr + i wi)
inline V2 Mul(V2 x, double wr, double wi) // audio thread
{
    return x * Splat(wr) + V2{x[1], x[0]} * V2{-wi, wi};
}

// i x for Sign > 0, -i x otherwise.
template <int Sign>
inline V2 MulI(V2 x) // audio thread
{
    if constexpr (Sign > 0)
        return V2{-x[1], x[0]};
    else
        return V2{x[1], -x[0]};
}

constexpr double kSqrtHalf = 0.70710678118654752440;

template <int i0, int i1>
inline V2 Shuffle(V2 a, V2 b) // audio thread
{
    return __builtin_shufflevector(a, b, i0, i1);
}

template <int Sign>
inline V2 Signed(V2 x) // audio thread
{
    if constexpr (Sign > 0)
        return x;
    else
        return -x;
}

// Inside the complex transform the split-radix steps keep the data in blocks of two
// neighbouring values, (re j, re j+1) then (im j, im j+1), so that one vector operation
// does two butterflies with no shuffles; the first step makes the blocks out of the
// interleaved input and the leaf kernels turn them back. A 2 x 2 transpose converts
// either way.
template <bool Interleaved>
[[gnu::always_inline]] inline void LoadBlock(const double* p, V2& re, V2& im) // audio thread
{
    const V2 a = Load(p);
    const V2 b = Load(p + 2);
    if constexpr (Interleaved)
    {
        re = Shuffle<0, 2>(a, b);
        im = Shuffle<1, 3>(a, b);
    }
    else
    {
        re = a;
        im = b;
    }
}

inline void StoreBlock(double* p, V2 re, V2 im) // audio thread
{
    Store(p, re);
    Store(p + 2, im);
}

// One split-radix step over L complex values (L >= 32): the first half becomes the
// input of the even outputs, the last two quarters those of the outputs 1 and 3 mod 4.
// The table holds the twiddles of indices below L / 8; index k = q - j above takes those
// of j: at pi / 2 - theta, cos and sin trade places and 3 theta moves to
// 3 pi / 2 - 3 theta. Reads interleaved values or blocks, writes blocks.
template <int Sign, bool Interleaved>
void SplitStep(double* __restrict z, std::int32_t L, const double* __restrict twiddles,
               std::int32_t stride) // audio thread
{
    const std::int32_t q = L / 4;
    double* __restrict p[4] = {z, z + 2 * q, z + 4 * q, z + 6 * q};
    auto twiddlePair = [&](std::int32_t ja, std::int32_t jb, V2& c1, V2& s1, V2& c3, V2& s3) {
        const double* ta = twiddles + 4 * ja * stride;
        const double* tb = twiddles + 4 * jb * stride;
        const V2 a1 = Load(ta);
        const V2 b1 = Load(tb);
        const V2 a3 = Load(ta + 2);
        const V2 b3 = Load(tb + 2);
        c1 = Shuffle<0, 2>(a1, b1);
        s1 = Shuffle<1, 3>(a1, b1);
        c3 = Shuffle<0, 2>(a3, b3);
        s3 = Shuffle<1, 3>(a3, b3);
    };
    // Edge: blocks 0 and L / 8, whose first lane holds the untwiddled butterfly and the
    // one at pi / 4. Those form Sign * i * (x1 - x3) as the negated difference and the
    // untwiddled one skips the products.
    auto blockButterflies = [&](std::int32_t j, V2 w1r, V2 w1i, V2 w3r, V2 w3i, auto edge) {
        constexpr bool atEdge = decltype(edge)::value != 0;
        constexpr bool untwiddled = decltype(edge)::value == 1;
        const std::int32_t o = 2 * j;
        V2 r0, i0, r1, i1, r2, i2, r3, i3;
        LoadBlock<Interleaved>(p[0] + o, r0, i0);
        LoadBlock<Interleaved>(p[1] + o, r1, i1);
        LoadBlock<Interleaved>(p[2] + o, r2, i2);
        LoadBlock<Interleaved>(p[3] + o, r3, i3);
        StoreBlock(p[0] + o, r0 + r2, i0 + i2);
        StoreBlock(p[1] + o, r1 + r3, i1 + i3);
        const V2 cr = r0 - r2;
        const V2 ci = i0 - i2;
        // Sign * i * (x1 - x3)
        V2 dr = Sign > 0 ? i3 - i1 : i1 - i3;
        V2 di = Sign > 0 ? r1 - r3 : r3 - r1;
        if constexpr (atEdge)
        {
            if constexpr (Sign > 0)
                dr = Shuffle<0, 3>(-(i1 - i3), dr);
            else
                di = Shuffle<0, 3>(-(r1 - r3), di);
        }
        const V2 y1r = cr + dr;
        const V2 y1i = ci + di;
        const V2 y3r = cr - dr;
        const V2 y3i = ci - di;
        V2 o2r = y1r * w1r - y1i * w1i;
        V2 o2i = y1r * w1i + y1i * w1r;
        V2 o3r = y3r * w3r - y3i * w3i;
        V2 o3i = y3r * w3i + y3i * w3r;
        if constexpr (untwiddled)
        {
            o2r = Shuffle<0, 3>(y1r, o2r);
            o2i = Shuffle<0, 3>(y1i, o2i);
            o3r = Shuffle<0, 3>(y3r, o3r);
            o3i = Shuffle<0, 3>(y3i, o3i);
        }
        StoreBlock(p[2] + o, o2r, o2i);
        StoreBlock(p[3] + o, o3r, o3i);
    };
    using Inner = std::integral_constant<int, 0>;
    using Untwiddled = std::integral_constant<int, 1>;
    using QuarterPi = std::integral_constant<int, 2>;
    const std::int32_t eighth = L / 8;
    {
        // Lane 0 the untwiddled butterfly, lane 1 that of index 1.
        V2 c1, s1, c3, s3;
        twiddlePair(1, 1, c1, s1, c3, s3);
        blockButterflies(0, Shuffle<0, 3>(Splat(0.0), c1), Signed<Sign>(Shuffle<0, 3>(Splat(0.0), s1)),
                         Shuffle<0, 3>(Splat(0.0), c3), Signed<Sign>(Shuffle<0, 3>(Splat(0.0), s3)), Untwiddled{});
    }
    for (std::int32_t j = 2; j < eighth; j += 2)
    {
        V2 c1, s1, c3, s3;
        twiddlePair(j, j + 1, c1, s1, c3, s3);
        blockButterflies(j, c1, Signed<Sign>(s1), c3, Signed<Sign>(s3), Inner{});
    }
    {
        // Lane 0 the butterfly at pi / 4, lane 1 that of index L / 8 + 1 (mirrored).
        V2 c1, s1, c3, s3;
        twiddlePair(eighth - 1, eighth - 1, c1, s1, c3, s3);
        const V2 half = Splat(kSqrtHalf);
        blockButterflies(eighth, Shuffle<0, 3>(half, s1), Signed<Sign>(Shuffle<0, 3>(half, c1)),
                         Shuffle<0, 3>(-half, -s3), Signed<Sign>(Shuffle<0, 3>(half, -c3)), QuarterPi{});
    }
    for (std::int32_t j = eighth + 2; j < q; j += 2)
    {
        V2 c1, s1, c3, s3;
        twiddlePair(q - j, q - j - 1, c1, s1, c3, s3);
        blockButterflies(j, s1, Signed<Sign>(c1), -s3, Signed<-Sign>(c3), Inner{});
    }
}

constexpr double kCosPi8 = 0.92387953251128675613;
constexpr double kSinPi8 = 0.38268343236508977173;

struct CTwiddle
{
    double c1, s1, c3, s3;
};

// w^j and w^3j for w = e^(2 pi i / L), the leaf sizes only.
constexpr CTwiddle LeafTwiddle(int j, int L)
{
    if (8 * j == L)
        return {kSqrtHalf, kSqrtHalf, -kSqrtHalf, kSqrtHalf};
    if (16 * j == L)
        return {kCosPi8, kSinPi8, kSinPi8, kCosPi8};
    if (16 * j == 3 * L)
        return {kSinPi8, kCosPi8, -kCosPi8, -kSinPi8};
    return {1.0, 0.0, 1.0, 0.0};
}

template <int Sign, int L, int j>
[[gnu::always_inline]] inline void LeafButterfly(V2* v) // audio thread
{
    constexpr int q = L / 4;
    const V2 x0 = v[j];
    const V2 x1 = v[j + q];
    const V2 x2 = v[j + 2 * q];
    const V2 x3 = v[j + 3 * q];
    v[j] = x0 + x2;
    v[j + q] = x1 + x3;
    const V2 c = x0 - x2;
    const V2 d = MulI<Sign>(x1 - x3);
    if constexpr (j == 0)
    {
        v[j + 2 * q] = c + d;
        v[j + 3 * q] = c - d;
    }
    else
    {
        constexpr CTwiddle w = LeafTwiddle(j, L);
        v[j + 2 * q] = Mul(c + d, w.c1, Sign * w.s1);
        v[j + 3 * q] = Mul(c - d, w.c3, Sign * w.s3);
    }
}

template <int Sign, int L, int... j>
[[gnu::always_inline]] inline void LeafStep(V2* v, std::integer_sequence<int, j...>) // audio thread
{
    (LeafButterfly<Sign, L, j>(v), ...);
}

// Leaf transforms held in registers: the same split-radix steps on a local array.
template <int Sign, int L>
[[gnu::always_inline]] inline void LeafTransform(V2* v) // audio thread
{
    if constexpr (L == 2)
    {
        const V2 x0 = v[0];
        v[0] = x0 + v[1];
        v[1] = x0 - v[1];
    }
    else if constexpr (L == 4)
    {
        const V2 a = v[0] + v[2];
        const V2 b = v[1] + v[3];
        const V2 c = v[0] - v[2];
        const V2 d = MulI<Sign>(v[1] - v[3]);
        v[0] = a + b;
        v[1] = a - b;
        v[2] = c + d;
        v[3] = c - d;
    }
    else
    {
        LeafStep<Sign, L>(v, std::make_integer_sequence<int, L / 4>());
        LeafTransform<Sign, L / 2>(v);
        LeafTransform<Sign, L / 4>(v + L / 2);
        LeafTransform<Sign, L / 4>(v + L / 2 + L / 4);
    }
}

template <int... j>
[[gnu::always_inline]] inline void StoreAll(double* z, const V2* v, std::integer_sequence<int, j...>) // audio thread
{
    (Store(z + 2 * j, v[j]), ...);
}

template <bool Interleaved, int... j>
[[gnu::always_inline]] inline void LoadAll(V2* v, const double* z, std::integer_sequence<int, j...>) // audio thread
{
    if constexpr (Interleaved)
        ((v[j] = Load(z + 2 * j)), ...);
    else
        ((v[j] = j % 2 == 0 ? Shuffle<0, 2>(Load(z + 2 * j), Load(z + 2 * j + 2))
                            : Shuffle<1, 3>(Load(z + 2 * j - 2), Load(z + 2 * j))),
         ...);
}

template <int Sign, int L, bool Interleaved>
void Leaf(double* z) // audio thread
{
    V2 v[L];
    LoadAll<Interleaved>(v, z, std::make_integer_sequence<int, L>());
    LeafTransform<Sign, L>(v);
    StoreAll(z, v, std::make_integer_sequence<int, L>());
}

// Complex transform of L values, results interleaved in bit-reversed order; the input is
// interleaved or (below the first step) in blocks. Small sizes are spelt out at compile
// time, without the recursion.
template <int Sign, int L, bool Interleaved>
void FixedTransform(double* z, const double* twiddles, std::int32_t builtSize) // audio thread
{
    if constexpr (L <= 16)
    {
        Leaf<Sign, L, Interleaved>(z);
    }
    else
    {
        SplitStep<Sign, Interleaved>(z, L, twiddles, builtSize / L);
        FixedTransform<Sign, L / 2, false>(z, twiddles, builtSize);
        FixedTransform<Sign, L / 4, false>(z + L, twiddles, builtSize);
        FixedTransform<Sign, L / 4, false>(z + L + L / 2, twiddles, builtSize);
    }
}

template <int Sign, bool Interleaved>
void ComplexTransform(double* z, std::int32_t L, const double* twiddles, std::int32_t builtSize) // audio thread
{
    switch (L)
    {
    case 2: FixedTransform<Sign, 2, Interleaved>(z, twiddles, builtSize); return;
    case 4: FixedTransform<Sign, 4, Interleaved>(z, twiddles, builtSize); return;
    case 8: FixedTransform<Sign, 8, Interleaved>(z, twiddles, builtSize); return;
    case 16: FixedTransform<Sign, 16, Interleaved>(z, twiddles, builtSize); return;
    case 32: FixedTransform<Sign, 32, Interleaved>(z, twiddles, builtSize); return;
    case 64: FixedTransform<Sign, 64, Interleaved>(z, twiddles, builtSize); return;
    default: break;
    }
    SplitStep<Sign, Interleaved>(z, L, twiddles, builtSize / L);
    ComplexTransform<Sign, false>(z, L / 2, twiddles, builtSize);
    ComplexTransform<Sign, false>(z + L, L / 4, twiddles, builtSize);
    ComplexTransform<Sign, false>(z + L + L / 2, L / 4, twiddles, builtSize);
}

constexpr unsigned char ReverseByte(unsigned value)
{
    unsigned result = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (value & (1u << bit))
            result |= 0x80u >> bit;
    return static_cast<unsigned char>(result);
}

struct CByteReversal
{
    unsigned char values[256];
    constexpr CByteReversal() : values()
    {
        for (unsigned i = 0; i < 256; ++i)
            values[i] = ReverseByte(i);
    }
};

constexpr CByteReversal kByteReversal;

inline std::uint32_t Reverse32(std::uint32_t value) // audio thread
{
    return (static_cast<std::uint32_t>(kByteReversal.values[value & 0xFF]) << 24) |
           (static_cast<std::uint32_t>(kByteReversal.values[(value >> 8) & 0xFF]) << 16) |
           (static_cast<std::uint32_t>(kByteReversal.values[(value >> 16) & 0xFF]) << 8) |
           static_cast<std::uint32_t>(kByteReversal.values[value >> 24]);
}

// Writing an index as (high h bits A, middle bits, low h bits B), its reversal is
// (R(B), middle, R(A)). Split A into (A1: t bits, A2) and B into (B1, B2: t bits): the
// tile of fixed A2, B1 (2^t rows of 2^t neighbours, so whole cache lines) exchanges with
// the tile R(B1), R(A2), element (A1, B2) with (R(B2), R(A1)). Enumerating the partner
// tiles from the diagonal on visits every exchanged pair once. R of h - t bits goes to
// the work area from entry 2 on.
template <int t>
void BitReverseTiles(double* __restrict z, int h, int middleBits, std::int32_t* __restrict reversal) // audio thread
{
    constexpr std::int32_t T = 1 << t;
    constexpr std::int32_t kReverseT[4] = {0, t == 1 ? 1 : 2, 1, 3};
    const int g = h - t;
    const std::int32_t tiles = std::int32_t{1} << g;
    for (std::int32_t i = 0; i < tiles; ++i)
        reversal[i] = g == 0 ? 0 : static_cast<std::int32_t>(Reverse32(static_cast<std::uint32_t>(i)) >> (32 - g));
    const int aShift = h + middleBits;
    const std::ptrdiff_t rowStride = std::ptrdiff_t{1} << (aShift + g);
    auto element = [&](std::ptrdiff_t base, std::int32_t row, std::int32_t column) {
        return z + 2 * (base + row * rowStride + column);
    };
    for (std::int32_t middle = 0; middle < (1 << middleBits); ++middle)
    {
        const std::ptrdiff_t middleOffset = std::ptrdiff_t{middle} << h;
        for (std::int32_t a2 = 0; a2 < tiles; ++a2)
        {
            const std::int32_t ra2 = reversal[a2];
            // The tile on the diagonal exchanges with itself.
            {
                const std::ptrdiff_t base = (std::ptrdiff_t{a2} << aShift) + middleOffset + (std::ptrdiff_t{ra2} << t);
                for (std::int32_t a1 = 0; a1 < T; ++a1)
                    for (std::int32_t b2 = 0; b2 < T; ++b2)
                        if (a1 < kReverseT[b2])
                        {
                            double* p = element(base, a1, b2);
                            double* q = element(base, kReverseT[b2], kReverseT[a1]);
                            const V2 x = Load(p);
                            Store(p, Load(q));
                            Store(q, x);
                        }
            }
        }
        // The pairs of distinct tiles, by their distance, so that both columns change from
        // one pair to the next; every pair is read whole before it is written. Both keep
        // loads away from stores to addresses a multiple of the page size apart, which
        // the processor would otherwise take for the same address.
        for (std::int32_t distance = 1; distance < tiles; ++distance)
        {
            for (std::int32_t a2 = 0; a2 + distance < tiles; ++a2)
            {
                const std::int32_t c = a2 + distance;
                const std::ptrdiff_t base =
                    (std::ptrdiff_t{a2} << aShift) + middleOffset + (std::ptrdiff_t{reversal[c]} << t);
                const std::ptrdiff_t partner =
                    (std::ptrdiff_t{c} << aShift) + middleOffset + (std::ptrdiff_t{reversal[a2]} << t);
                for (std::int32_t a1 = 0; a1 < T; ++a1)
                {
                    V2 here[T];
                    V2 there[T];
                    for (std::int32_t b2 = 0; b2 < T; ++b2)
                    {
                        here[b2] = Load(element(base, a1, b2));
                        there[b2] = Load(element(partner, kReverseT[b2], kReverseT[a1]));
                    }
                    for (std::int32_t b2 = 0; b2 < T; ++b2)
                    {
                        Store(element(base, a1, b2), there[b2]);
                        Store(element(partner, kReverseT[b2], kReverseT[a1]), here[b2]);
                    }
                }
            }
        }
    }
}

void BitReverse(double* z, std::int32_t m, std::int32_t* reversal) // audio thread
{
    int bits = 0;
    while ((std::int32_t{1} << bits) < m)
        ++bits;
    if (bits < 2)
        return;
    const int h = bits / 2;
    if (h >= 2)
        BitReverseTiles<2>(z, h, bits % 2, reversal);
    else
        BitReverseTiles<1>(z, h, bits % 2, reversal);
}

void BuildTwiddles(std::int32_t nw, double* table)
{
    const std::int32_t builtSize = 2 * nw;
    const double step = 2.0 * std::numbers::pi / builtSize;
    for (std::int32_t t = 0; t < builtSize / 8; ++t)
    {
        const double theta = step * t;
        table[4 * t] = std::cos(theta);
        table[4 * t + 1] = std::sin(theta);
        table[4 * t + 2] = std::cos(3.0 * theta);
        table[4 * t + 3] = std::sin(3.0 * theta);
    }
}

void BuildCosines(std::int32_t nc, double* cosines)
{
    const double step = std::numbers::pi / (2.0 * nc);
    for (std::int32_t j = 0; j < nc; ++j)
        cosines[j] = 0.5 * std::cos(step * j);
}

// Z (bit reversal already undone) to the real spectrum (Sign > 0) or back (Sign < 0), for
// the pairs k, m - k: with d = x - conj(y) and u = 0.5 - 0.5 cos + i Sign 0.5 sin of the
// angle 2 pi k / n, v = d u, x -= v, y += conj(v). Two neighbouring k share every vector,
// real and imaginary parts apart.
template <int Sign>
void SpectraStep(double* __restrict a, std::int32_t n, const double* __restrict cosines,
                 std::int32_t nc) // audio thread
{
    const std::int32_t m = n / 2;
    const std::int32_t stride = 4 * nc / n;
    auto pair = [&](V2 xr, V2 xi, V2 yr, V2 yi, V2 ur, V2 ui, auto store) {
        const V2 dr = xr - yr;
        const V2 di = xi + yi;
        const V2 vr = Sign > 0 ? dr * ur - di * ui : dr * ur + di * ui;
        const V2 vi = Sign > 0 ? di * ur + dr * ui : di * ur - dr * ui;
        store(xr - vr, xi - vi, yr + vr, yi - vi);
    };
    // k = 1 alone (m / 2 - 1 pairs in all, an odd count), then k, k + 1 together.
    if (m / 2 > 1)
    {
        const V2 x = Load(a + 2);
        const V2 y = Load(a + 2 * (m - 1));
        const V2 ur = Splat(0.5 - cosines[nc - stride]);
        const V2 ui = Splat(cosines[stride]);
        pair(Shuffle<0, 0>(x, x), Shuffle<1, 1>(x, x), Shuffle<0, 0>(y, y), Shuffle<1, 1>(y, y), ur, ui,
             [&](V2 oxr, V2 oxi, V2 oyr, V2 oyi) {
                 Store(a + 2, Shuffle<0, 2>(oxr, oxi));
                 Store(a + 2 * (m - 1), Shuffle<0, 2>(oyr, oyi));
             });
    }
    for (std::int32_t k = 2; k < m / 2; k += 2)
    {
        double* __restrict xk = a + 2 * k;
        double* __restrict yk = a + 2 * (m - k - 1);
        const V2 x0 = Load(xk);
        const V2 x1 = Load(xk + 2);
        const V2 y1 = Load(yk);
        const V2 y0 = Load(yk + 2);
        const std::int32_t j = k * stride;
        V2 ur, ui;
        if (stride == 1) // the size the tables were built for: neighbours
        {
            ur = Splat(0.5) - Shuffle<1, 0>(Load(cosines + nc - j - 1), Load(cosines + nc - j - 1));
            ui = Load(cosines + j);
        }
        else
        {
            ur = Splat(0.5) - V2{cosines[nc - j], cosines[nc - j - stride]};
            ui = V2{cosines[j], cosines[j + stride]};
        }
        pair(Shuffle<0, 2>(x0, x1), Shuffle<1, 3>(x0, x1), Shuffle<0, 2>(y0, y1), Shuffle<1, 3>(y0, y1), ur, ui,
             [&](V2 oxr, V2 oxi, V2 oyr, V2 oyi) {
                 Store(xk, Shuffle<0, 2>(oxr, oxi));
                 Store(xk + 2, Shuffle<1, 3>(oxr, oxi));
                 Store(yk + 2, Shuffle<0, 2>(oyr, oyi));
                 Store(yk, Shuffle<1, 3>(oyr, oyi));
             });
    }
}

} // namespace

void RealFFTDouble(std::int32_t n, std::int32_t direction, double* a, std::int32_t* workArea, double* table) // audio thread
{
    // An unsized transform object must not write through its empty buffer.
    if (n < 2)
        return;
    if (n > 4 * workArea[0])
    {
        workArea[0] = n / 4;
        workArea[1] = 1;
        BuildTwiddles(workArea[0], table);
    }
    const std::int32_t nw = workArea[0];
    if (n > 4 * workArea[1])
    {
        workArea[1] = n / 4;
        BuildCosines(workArea[1], table + nw);
    }
    const std::int32_t nc = workArea[1];
    const std::int32_t m = n / 2;
    if (direction >= 0)
    {
        if (n > 2)
        {
            ComplexTransform<1, true>(a, m, table, 2 * nw);
            BitReverse(a, m, workArea + 2);
            if (n > 4)
                SpectraStep<1>(a, n, table + nw, nc);
        }
        const double sum = a[0] + a[1];
        a[1] = a[0] - a[1];
        a[0] = sum;
    }
    else
    {
        a[1] = 0.5 * (a[0] - a[1]);
        a[0] -= a[1];
        if (n > 2)
        {
            if (n > 4)
                SpectraStep<-1>(a, n, table + nw, nc);
            ComplexTransform<-1, true>(a, m, table, 2 * nw);
            BitReverse(a, m, workArea + 2);
        }
    }
}

} // namespace Corvel::Audio::DSP::Algorithm
