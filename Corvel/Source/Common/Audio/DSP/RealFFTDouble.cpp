#include "Audio/DSP/RealFFTDouble.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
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

inline V2 Conj(V2 x) // audio thread
{
    return V2{x[0], -x[1]};
}

constexpr double kSqrtHalf = 0.70710678118654752440;

// The butterflies at j and at k = q - j share their twiddles: at pi / 2 - theta, cos and
// sin trade places and 3 theta moves to 3 pi / 2 - 3 theta. Lane 0 of every vector
// holds index j, lane 1 index k, real and imaginary parts apart.
template <int Sign>
[[gnu::always_inline]] inline void MirroredButterflies(double* p0, double* p1, double* p2, double* p3, std::int32_t j,
                                                       std::int32_t k, const double* w) // audio thread
{
    const std::int32_t oj = 2 * j;
    const std::int32_t ok = 2 * k;
    auto loadPair = [&](const double* p, V2& re, V2& im) {
        const V2 a = Load(p + oj);
        const V2 b = Load(p + ok);
        re = V2{a[0], b[0]};
        im = V2{a[1], b[1]};
    };
    auto storePair = [&](double* p, V2 re, V2 im) {
        Store(p + oj, V2{re[0], im[0]});
        Store(p + ok, V2{re[1], im[1]});
    };
    V2 x0r, x0i, x1r, x1i, x2r, x2i, x3r, x3i;
    loadPair(p0, x0r, x0i);
    loadPair(p1, x1r, x1i);
    loadPair(p2, x2r, x2i);
    loadPair(p3, x3r, x3i);
    storePair(p0, x0r + x2r, x0i + x2i);
    storePair(p1, x1r + x3r, x1i + x3i);
    const V2 cr = x0r - x2r;
    const V2 ci = x0i - x2i;
    // Sign * i * (x1 - x3)
    const V2 dr = Sign > 0 ? x3i - x1i : x1i - x3i;
    const V2 di = Sign > 0 ? x1r - x3r : x3r - x1r;
    const V2 y1r = cr + dr;
    const V2 y1i = ci + di;
    const V2 y3r = cr - dr;
    const V2 y3i = ci - di;
    const V2 t1 = Load(w);
    const V2 t3 = Load(w + 2);
    const V2 w1r = t1;
    const V2 w1i = Splat(Sign) * V2{t1[1], t1[0]};
    const V2 w3r = V2{t3[0], -t3[1]};
    const V2 w3i = V2{Sign * t3[1], -Sign * t3[0]};
    storePair(p2, y1r * w1r - y1i * w1i, y1r * w1i + y1i * w1r);
    storePair(p3, y3r * w3r - y3i * w3i, y3r * w3i + y3i * w3r);
}

// One split-radix step over L complex values (L >= 8): the first half becomes the
// input of the even outputs, the last two quarters those of the outputs 1 and 3 mod 4.
template <int Sign>
void SplitStep(double* z, std::int32_t L, const double* twiddles, std::int32_t stride) // audio thread
{
    const std::int32_t q = L / 4;
    double* p0 = z;
    double* p1 = z + 2 * q;
    double* p2 = z + 4 * q;
    double* p3 = z + 6 * q;
    // Index 0 needs no twiddle, index L / 8 the one at pi / 4.
    auto butterfly = [&](std::int32_t j, bool rotate) {
        const std::int32_t o = 2 * j;
        const V2 x0 = Load(p0 + o);
        const V2 x1 = Load(p1 + o);
        const V2 x2 = Load(p2 + o);
        const V2 x3 = Load(p3 + o);
        Store(p0 + o, x0 + x2);
        Store(p1 + o, x1 + x3);
        const V2 c = x0 - x2;
        const V2 d = MulI<Sign>(x1 - x3);
        if (rotate)
        {
            Store(p2 + o, Mul(c + d, kSqrtHalf, Sign * kSqrtHalf));
            Store(p3 + o, Mul(c - d, -kSqrtHalf, Sign * kSqrtHalf));
        }
        else
        {
            Store(p2 + o, c + d);
            Store(p3 + o, c - d);
        }
    };
    butterfly(0, false);
    const std::int32_t eighth = L / 8;
    for (std::int32_t j = 1; j < eighth; ++j)
        MirroredButterflies<Sign>(p0, p1, p2, p3, j, q - j, twiddles + 4 * j * stride);
    butterfly(eighth, true);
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
[[gnu::always_inline]] inline void LoadAll(V2* v, const double* z, std::integer_sequence<int, j...>) // audio thread
{
    ((v[j] = Load(z + 2 * j)), ...);
}

template <int... j>
[[gnu::always_inline]] inline void StoreAll(double* z, const V2* v, std::integer_sequence<int, j...>) // audio thread
{
    (Store(z + 2 * j, v[j]), ...);
}

template <int Sign, int L>
void Leaf(double* z) // audio thread
{
    V2 v[L];
    LoadAll(v, z, std::make_integer_sequence<int, L>());
    LeafTransform<Sign, L>(v);
    StoreAll(z, v, std::make_integer_sequence<int, L>());
}

// Complex transform of L values, results in bit-reversed order.
template <int Sign>
void ComplexTransform(double* z, std::int32_t L, const double* twiddles, std::int32_t builtSize) // audio thread
{
    if (L <= 16)
    {
        if (L == 16)
            Leaf<Sign, 16>(z);
        else if (L == 8)
            Leaf<Sign, 8>(z);
        else if (L == 4)
            Leaf<Sign, 4>(z);
        else if (L == 2)
            Leaf<Sign, 2>(z);
        return;
    }
    SplitStep<Sign>(z, L, twiddles, builtSize / L);
    ComplexTransform<Sign>(z, L / 2, twiddles, builtSize);
    ComplexTransform<Sign>(z + L, L / 4, twiddles, builtSize);
    ComplexTransform<Sign>(z + L + L / 2, L / 4, twiddles, builtSize);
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

// Writing an index as (high h bits A, middle bit, low h bits B), its reversal is
// (R(B), middle bit, R(A)); enumerating A below R(B) visits every exchanged pair once,
// without a data-dependent branch. R goes to the work area from entry 2 on.
void BitReverse(double* z, std::int32_t m, std::int32_t* reversal) // audio thread
{
    int bits = 0;
    while ((std::int32_t{1} << bits) < m)
        ++bits;
    if (bits < 2)
        return;
    const int h = bits / 2;
    const std::int32_t half = std::int32_t{1} << h;
    const std::int32_t high = std::int32_t{1} << (bits - h);
    for (std::int32_t i = 0; i < half; ++i)
        reversal[i] = static_cast<std::int32_t>(Reverse32(static_cast<std::uint32_t>(i)) >> (32 - h));
    // Seen as a matrix of rows of `high` values, the exchange is a transpose with
    // permuted columns; once the rows no longer fit the first-level cache it runs in
    // small tiles so that the rows it touches stay there.
    const std::int32_t tile = m >= 8192 ? 4 : half;
    const std::int32_t middles = bits % 2 == 0 ? 1 : 2;
    for (std::int32_t middle = 0; middle < middles; ++middle)
    {
        const std::int32_t offset = middle * half;
        for (std::int32_t rowTile = 0; rowTile < half; rowTile += tile)
        {
            for (std::int32_t columnTile = 0; columnTile <= rowTile; columnTile += tile)
            {
                for (std::int32_t r = rowTile; r < rowTile + tile; ++r)
                {
                    const std::int32_t rowR = r * high + offset;
                    const std::int32_t lowR = reversal[r] + offset;
                    const std::int32_t end = std::min(columnTile + tile, r);
                    for (std::int32_t a = columnTile; a < end; ++a)
                    {
                        double* p = z + 2 * (a * high + lowR);
                        double* q = z + 2 * (rowR + reversal[a]);
                        const V2 x = Load(p);
                        Store(p, Load(q));
                        Store(q, x);
                    }
                }
            }
        }
    }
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

// Z (bit reversal already undone) to the real spectrum, for the pairs k, m - k.
void SeparateSpectra(double* a, std::int32_t n, const double* cosines, std::int32_t nc) // audio thread
{
    const std::int32_t m = n / 2;
    const std::int32_t stride = 4 * nc / n;
    for (std::int32_t k = 1; k < m / 2; ++k)
    {
        const std::int32_t j = k * stride;
        const double ur = 0.5 - cosines[nc - j];
        const double ui = cosines[j];
        const V2 x = Load(a + 2 * k);
        const V2 y = Load(a + 2 * (m - k));
        const V2 v = Mul(x - Conj(y), ur, ui);
        Store(a + 2 * k, x - v);
        Store(a + 2 * (m - k), y + Conj(v));
    }
}

// The inverse of SeparateSpectra.
void JoinSpectra(double* a, std::int32_t n, const double* cosines, std::int32_t nc) // audio thread
{
    const std::int32_t m = n / 2;
    const std::int32_t stride = 4 * nc / n;
    for (std::int32_t k = 1; k < m / 2; ++k)
    {
        const std::int32_t j = k * stride;
        const double ur = 0.5 - cosines[nc - j];
        const double ui = cosines[j];
        const V2 x = Load(a + 2 * k);
        const V2 y = Load(a + 2 * (m - k));
        const V2 v = Mul(x - Conj(y), ur, -ui);
        Store(a + 2 * k, x - v);
        Store(a + 2 * (m - k), y + Conj(v));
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
            ComplexTransform<1>(a, m, table, 2 * nw);
            BitReverse(a, m, workArea + 2);
            if (n > 4)
                SeparateSpectra(a, n, table + nw, nc);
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
                JoinSpectra(a, n, table + nw, nc);
            ComplexTransform<-1>(a, m, table, 2 * nw);
            BitReverse(a, m, workArea + 2);
        }
    }
}

} // namespace Corvel::Audio::DSP::Algorithm
