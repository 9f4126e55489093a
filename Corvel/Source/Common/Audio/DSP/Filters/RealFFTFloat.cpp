#include "Audio/DSP/Filters/RealFFTFloat.h"

#include <bit>
#include <cstdint>

#if defined(__SSE2__) && !defined(CORVEL_REALFFTFLOAT_PLAIN)
#include <emmintrin.h>
#define CORVEL_REALFFTFLOAT_SSE 1
#else
#define CORVEL_REALFFTFLOAT_SSE 0
#endif

// A complex transform of n / 2 points followed by the real-spectrum step. The complex
// transform is radix-2 decimation in frequency taken two stages at a time, on four complex
// values per vector: four real parts, then four imaginary parts, in each run of eight floats.
// Its first stage reads the interleaved input; the last pass does the final two stages
// together with the bit reversal and writes interleaved values back in natural order. Blocks
// larger than the first-level cache take one stage pair over the whole block, then recurse
// into its quarters; smaller blocks run all their stages in turn.
//
// No table: each stage makes its twiddles by a recurrence, four consecutive ones per step
// (w^j .. w^(j+3) times w^4), restarted every kRestartSteps steps from the exact w^j (the
// other lanes w^j times w, w^2, w^3). Exact values are double-precision series rounded once
// to float, from an angle reduced in integers.

namespace Corvel::Audio::DSP::Algorithm {

namespace {

using Index = std::int64_t;

// Vector steps of a twiddle recurrence between two restarts from exact values.
constexpr Index kRestartSteps = 8;
// Complex points that stay in the first-level cache while every remaining stage runs on them.
constexpr Index kBlockPoints = 2048;

// ---- Four floats at a time -------------------------------------------------------------------

#if CORVEL_REALFFTFLOAT_SSE
struct V4
{
    __m128 v;
};
inline V4 operator+(V4 a, V4 b) { return {_mm_add_ps(a.v, b.v)}; }
inline V4 operator-(V4 a, V4 b) { return {_mm_sub_ps(a.v, b.v)}; }
inline V4 operator*(V4 a, V4 b) { return {_mm_mul_ps(a.v, b.v)}; }
inline V4 operator-(V4 a) { return {_mm_xor_ps(a.v, _mm_set1_ps(-0.0f))}; }
inline V4 Splat(float x) { return {_mm_set1_ps(x)}; }
inline V4 Load(const float* p) { return {_mm_loadu_ps(p)}; }
inline void Store(float* p, V4 a) { _mm_storeu_ps(p, a.v); }
inline V4 Lanes(float a, float b, float c, float d) { return {_mm_setr_ps(a, b, c, d)}; }
// [a0 b0 a1 b1], [a2 b2 a3 b3] -> [a0 a1 a2 a3], [b0 b1 b2 b3]
inline void Deinterleave(V4 lo, V4 hi, V4& a, V4& b)
{
    a.v = _mm_shuffle_ps(lo.v, hi.v, _MM_SHUFFLE(2, 0, 2, 0));
    b.v = _mm_shuffle_ps(lo.v, hi.v, _MM_SHUFFLE(3, 1, 3, 1));
}
inline void Interleave(V4 a, V4 b, V4& lo, V4& hi)
{
    lo.v = _mm_unpacklo_ps(a.v, b.v);
    hi.v = _mm_unpackhi_ps(a.v, b.v);
}
inline V4 Reverse(V4 a) { return {_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(0, 1, 2, 3))}; }
inline void Transpose(V4& a, V4& b, V4& c, V4& d)
{
    const __m128 ab0 = _mm_unpacklo_ps(a.v, b.v);
    const __m128 ab1 = _mm_unpackhi_ps(a.v, b.v);
    const __m128 cd0 = _mm_unpacklo_ps(c.v, d.v);
    const __m128 cd1 = _mm_unpackhi_ps(c.v, d.v);
    a.v = _mm_movelh_ps(ab0, cd0);
    b.v = _mm_movehl_ps(cd0, ab0);
    c.v = _mm_movelh_ps(ab1, cd1);
    d.v = _mm_movehl_ps(cd1, ab1);
}
inline void ToArray(V4 a, float* out) { _mm_storeu_ps(out, a.v); }
#else
// Plain lanes with the same operations, so that both builds round alike.
struct V4
{
    float f[4];
};
inline V4 operator+(V4 a, V4 b) { return {{a.f[0] + b.f[0], a.f[1] + b.f[1], a.f[2] + b.f[2], a.f[3] + b.f[3]}}; }
inline V4 operator-(V4 a, V4 b) { return {{a.f[0] - b.f[0], a.f[1] - b.f[1], a.f[2] - b.f[2], a.f[3] - b.f[3]}}; }
inline V4 operator*(V4 a, V4 b) { return {{a.f[0] * b.f[0], a.f[1] * b.f[1], a.f[2] * b.f[2], a.f[3] * b.f[3]}}; }
inline V4 operator-(V4 a) { return {{-a.f[0], -a.f[1], -a.f[2], -a.f[3]}}; }
inline V4 Splat(float x) { return {{x, x, x, x}}; }
inline V4 Load(const float* p) { return {{p[0], p[1], p[2], p[3]}}; }
inline void Store(float* p, V4 a)
{
    for (int i = 0; i < 4; ++i)
        p[i] = a.f[i];
}
inline V4 Lanes(float a, float b, float c, float d) { return {{a, b, c, d}}; }
inline void Deinterleave(V4 lo, V4 hi, V4& a, V4& b)
{
    a = {{lo.f[0], lo.f[2], hi.f[0], hi.f[2]}};
    b = {{lo.f[1], lo.f[3], hi.f[1], hi.f[3]}};
}
inline void Interleave(V4 a, V4 b, V4& lo, V4& hi)
{
    lo = {{a.f[0], b.f[0], a.f[1], b.f[1]}};
    hi = {{a.f[2], b.f[2], a.f[3], b.f[3]}};
}
inline V4 Reverse(V4 a) { return {{a.f[3], a.f[2], a.f[1], a.f[0]}}; }
inline void Transpose(V4& a, V4& b, V4& c, V4& d)
{
    const V4 ta = a, tb = b, tc = c, td = d;
    a = {{ta.f[0], tb.f[0], tc.f[0], td.f[0]}};
    b = {{ta.f[1], tb.f[1], tc.f[1], td.f[1]}};
    c = {{ta.f[2], tb.f[2], tc.f[2], td.f[2]}};
    d = {{ta.f[3], tb.f[3], tc.f[3], td.f[3]}};
}
inline void ToArray(V4 a, float* out) { Store(out, a); }
#endif

// Four complex values, real parts and imaginary parts apart.
struct C4
{
    V4 re, im;
};
inline C4 operator+(C4 a, C4 b) { return {a.re + b.re, a.im + b.im}; }
inline C4 operator-(C4 a, C4 b) { return {a.re - b.re, a.im - b.im}; }
inline C4 operator*(C4 a, C4 b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }

// Four consecutive points of a block (real parts at p, imaginary parts at p + 4).
inline C4 LoadBlock(const float* p) { return {Load(p), Load(p + 4)}; }
inline void StoreBlock(float* p, C4 a)
{
    Store(p, a.re);
    Store(p + 4, a.im);
}
// Four consecutive interleaved points.
inline C4 LoadInterleaved(const float* p)
{
    C4 a;
    Deinterleave(Load(p), Load(p + 4), a.re, a.im);
    return a;
}
inline void StoreInterleaved(float* p, C4 a)
{
    V4 lo, hi;
    Interleave(a.re, a.im, lo, hi);
    Store(p, lo);
    Store(p + 4, hi);
}

// a * (sign * i): forward transforms (sign -1) turn by -i, backward ones by +i.
template <int kSign> inline C4 TimesI(C4 a)
{
    if constexpr (kSign < 0)
        return {a.im, -a.re};
    else
        return {-a.im, a.re};
}

// ---- Exact twiddles --------------------------------------------------------------------------

constexpr double kHalfPi = 1.57079632679489661923;

// cos and sin of x in [0, pi / 4], to about one unit of the last double place. The series
// are summed in independent parts (powers z, z^2, z^4, z^8) to keep the dependency chain short.
void SeriesCosSin(double x, double& c, double& s)
{
    const double z = x * x, z2 = z * z, z4 = z2 * z2, z8 = z4 * z4;
    const double s01 = 1.0 - z * (1.0 / 6.0), s23 = 1.0 / 120.0 - z * (1.0 / 5040.0);
    const double s45 = 1.0 / 362880.0 - z * (1.0 / 39916800.0);
    const double s67 = 1.0 / 6227020800.0 - z * (1.0 / 1307674368000.0);
    s = x * ((s01 + z2 * s23) + z4 * (s45 + z2 * s67));
    const double c01 = 1.0 - z * 0.5, c23 = 1.0 / 24.0 - z * (1.0 / 720.0);
    const double c45 = 1.0 / 40320.0 - z * (1.0 / 3628800.0);
    const double c67 = 1.0 / 479001600.0 - z * (1.0 / 87178291200.0);
    c = ((c01 + z2 * c23) + z4 * (c45 + z2 * c67)) + z8 * (1.0 / 20922789888000.0);
}

// e^(sign * 2 pi i k / length) rounded to single precision; length a power of two. The angle is
// reduced exactly in integers to at most an eighth turn before the series.
template <int kSign> void ExactTwiddle(Index k, Index length, float& re, float& im)
{
    const int logLength = std::countr_zero(static_cast<std::uint64_t>(length));
    const Index turns = 4 * (k & (length - 1)); // the angle in quarter turns is turns / length
    const Index quadrant = turns >> logLength;
    const Index r = turns & (length - 1);
    // pi / 2 / length, a power-of-two scaling and so exact.
    const double unit = kHalfPi * std::bit_cast<double>(static_cast<std::uint64_t>(1023 - logLength) << 52);
    double c, s;
    if (r == 0)
        c = 1.0, s = 0.0;
    else if (2 * r == length)
        c = s = 0.70710678118654752440;
    else if (2 * r < length)
        SeriesCosSin(static_cast<double>(r) * unit, c, s);
    else
        SeriesCosSin(static_cast<double>(length - r) * unit, s, c);
    double cq = c, sq = s;
    if (quadrant == 1)
        cq = -s, sq = c;
    else if (quadrant == 2)
        cq = -c, sq = -s;
    else if (quadrant == 3)
        cq = s, sq = -c;
    re = static_cast<float>(cq);
    im = static_cast<float>(kSign < 0 ? -sq : sq);
}

// The recurrence steps e^(sign * 2 pi i / length) of one call, each exact and made when first
// needed: about log2(n) of them, shared by all stages.
class CSteps
{
public:
    template <int kSign> void Get(Index length, float& re, float& im)
    {
        const int k = std::countr_zero(static_cast<std::uint64_t>(length));
        if ((m_Made & (std::uint64_t{1} << k)) == 0)
        {
            ExactTwiddle<+1>(1, length, m_Cos[k], m_Sin[k]);
            m_Made |= std::uint64_t{1} << k;
        }
        re = m_Cos[k];
        im = kSign < 0 ? -m_Sin[k] : m_Sin[k];
    }

private:
    std::uint64_t m_Made = 0;
    float m_Cos[64];
    float m_Sin[64];
};

// Twiddles w^j .. w^(j+3), w = e^(sign * 2 pi i / length), for j = 0, 4, 8, ...: each call
// one step of w^4; every kRestartSteps steps a restart from the exact w^j, the other lanes
// w^j times 1, w, w^2, w^3.
template <int kSign> class CTwiddles
{
public:
    CTwiddles(Index length, CSteps& steps) : m_Length(length)
    {
        float re, im;
        steps.Get<kSign>(length, re, im);
        const float re2 = re * re - im * im, im2 = re * im + im * re;
        const float re3 = re2 * re - im2 * im, im3 = re2 * im + im2 * re;
        m_Base = {Lanes(1.0f, re, re2, re3), Lanes(0.0f, im, im2, im3)};
        steps.Get<kSign>(length / 4, re, im);
        m_Step = {Splat(re), Splat(im)};
    }

    // Twiddles for j; j goes 0, 4, 8, ... from one call to the next.
    C4 Next(Index j)
    {
        if ((j & (4 * kRestartSteps - 1)) != 0)
            m_W = m_W * m_Step;
        else if (j == 0)
            m_W = m_Base;
        else
        {
            float re, im;
            ExactTwiddle<kSign>(j, m_Length, re, im);
            m_W = C4{Splat(re), Splat(im)} * m_Base;
        }
        return m_W;
    }

private:
    Index m_Length;
    C4 m_Base;
    C4 m_Step;
    C4 m_W;
};

// ---- Complex transform, four points per vector -----------------------------------------------

// Two radix-2 decimation-in-frequency stages on x0..x3 = points j, j + q, j + 2q, j + 3q of a
// block of 4q points; results stay in bit-reversed order.
template <int kSign>
inline void Butterfly4(C4& x0, C4& x1, C4& x2, C4& x3, C4 w1, C4 w2, C4 w3)
{
    const C4 s02 = x0 + x2, d02 = x0 - x2;
    const C4 s13 = x1 + x3, d13 = TimesI<kSign>(x1 - x3);
    x0 = s02 + s13;
    x1 = (s02 - s13) * w2;
    x2 = (d02 + d13) * w1;
    x3 = (d02 - d13) * w3;
}

// The stage pair of block length `length` on `blocks` consecutive blocks. The first stage of
// a transform reads interleaved points.
template <int kSign, bool kFromInterleaved>
void Radix4Stage(float* z, Index length, Index blocks, CSteps& steps)
{
    const Index q = length / 4;
    CTwiddles<kSign> twiddles(length, steps);
    for (Index j = 0; j < q; j += 4)
    {
        const C4 w1 = twiddles.Next(j);
        const C4 w2 = w1 * w1;
        const C4 w3 = w2 * w1;
        for (Index b = 0; b < blocks; ++b)
        {
            float* p = z + 2 * (b * length + j);
            C4 x0, x1, x2, x3;
            if constexpr (kFromInterleaved)
            {
                x0 = LoadInterleaved(p);
                x1 = LoadInterleaved(p + 2 * q);
                x2 = LoadInterleaved(p + 4 * q);
                x3 = LoadInterleaved(p + 6 * q);
            }
            else
            {
                x0 = LoadBlock(p);
                x1 = LoadBlock(p + 2 * q);
                x2 = LoadBlock(p + 4 * q);
                x3 = LoadBlock(p + 6 * q);
            }
            Butterfly4<kSign>(x0, x1, x2, x3, w1, w2, w3);
            StoreBlock(p, x0);
            StoreBlock(p + 2 * q, x1);
            StoreBlock(p + 4 * q, x2);
            StoreBlock(p + 6 * q, x3);
        }
    }
}

// One radix-2 stage over all m interleaved points, for m an odd power of two. Pairs j and
// j + m / 4 share a twiddle up to a quarter turn.
template <int kSign> void Radix2FirstStage(float* z, Index m, CSteps& steps)
{
    const Index h = m / 2, q = m / 4;
    CTwiddles<kSign> twiddles(m, steps);
    for (Index j = 0; j < q; j += 4)
    {
        const C4 w = twiddles.Next(j);
        float* p = z + 2 * j;
        const C4 x0 = LoadInterleaved(p), x1 = LoadInterleaved(p + 2 * h);
        const C4 y0 = LoadInterleaved(p + 2 * q), y1 = LoadInterleaved(p + 2 * (h + q));
        StoreBlock(p, x0 + x1);
        StoreBlock(p + 2 * h, (x0 - x1) * w);
        StoreBlock(p + 2 * q, y0 + y1);
        StoreBlock(p + 2 * (h + q), TimesI<kSign>(y0 - y1) * w);
    }
}

// All stage pairs of one block of `length` points (a power of four, at least 16), down to
// blocks of 16; the last stage pair is left to the reordering pass.
template <int kSign, bool kFromInterleaved> void TransformBlock(float* z, Index length, CSteps& steps)
{
    Radix4Stage<kSign, kFromInterleaved>(z, length, 1, steps);
    if (length <= kBlockPoints)
    {
        for (Index inner = length / 4; inner >= 16; inner /= 4)
            Radix4Stage<kSign, false>(z, inner, length / inner, steps);
        return;
    }
    const Index quarter = length / 4;
    for (Index k = 0; k < 4; ++k)
        TransformBlock<kSign, false>(z + 2 * k * quarter, quarter, steps);
}

inline std::uint32_t ReverseBits(std::uint32_t v, int bits)
{
    v = ((v >> 1) & 0x55555555u) | ((v & 0x55555555u) << 1);
    v = ((v >> 2) & 0x33333333u) | ((v & 0x33333333u) << 2);
    v = ((v >> 4) & 0x0F0F0F0Fu) | ((v & 0x0F0F0F0Fu) << 4);
    v = ((v >> 8) & 0x00FF00FFu) | ((v & 0x00FF00FFu) << 8);
    v = (v >> 16) | (v << 16);
    return bits == 0 ? 0u : v >> (32 - bits);
}

// The last stage pair of the four-point blocks of one group: the four vectors at
// hi * m / 4 + 4 g, hi = 0..3. Returns the results in the order of their natural places:
// out[s] goes to s * m / 4 + 4 rev(g), lane l holding the point of hi = rev2(l).
template <int kSign> inline void LastStageOfGroup(const float* z, Index quarter, Index g, C4 out[4])
{
    const float* p = z + 8 * g;
    C4 a0 = LoadBlock(p), a1 = LoadBlock(p + 2 * quarter);
    C4 a2 = LoadBlock(p + 4 * quarter), a3 = LoadBlock(p + 6 * quarter);
    // Taken in the order hi = 0, 2, 1, 3, so that the lanes come out bit-reversed; then
    // a0, a2, a1, a3 hold points 0, 1, 2, 3 of the blocks.
    Transpose(a0.re, a2.re, a1.re, a3.re);
    Transpose(a0.im, a2.im, a1.im, a3.im);
    const C4 s02 = a0 + a1, d02 = a0 - a1;
    const C4 s13 = a2 + a3, d13 = TimesI<kSign>(a2 - a3);
    out[0] = s02 + s13;
    out[2] = s02 - s13;
    out[1] = d02 + d13;
    out[3] = d02 - d13;
}

// Last stage pair and bit reversal in one pass; writes interleaved points in natural order.
template <int kSign> void LastStageAndReorder(float* z, Index m, int logM)
{
    const Index quarter = m / 4;
    const int bits = logM - 4;
    const Index groups = m / 16;
    for (Index g = 0; g < groups; ++g)
    {
        const Index r = ReverseBits(static_cast<std::uint32_t>(g), bits);
        if (r < g)
            continue;
        C4 og[4];
        LastStageOfGroup<kSign>(z, quarter, g, og);
        if (r == g)
        {
            for (Index s = 0; s < 4; ++s)
                StoreInterleaved(z + 2 * (s * quarter + 4 * g), og[s]);
            continue;
        }
        C4 orr[4];
        LastStageOfGroup<kSign>(z, quarter, r, orr);
        for (Index s = 0; s < 4; ++s)
        {
            StoreInterleaved(z + 2 * (s * quarter + 4 * r), og[s]);
            StoreInterleaved(z + 2 * (s * quarter + 4 * g), orr[s]);
        }
    }
}

// In-place transform of m >= 16 interleaved points, kernel e^(sign * 2 pi i j k / m).
template <int kSign> void TransformLarge(float* z, Index m, CSteps& steps)
{
    const int logM = std::countr_zero(static_cast<std::uint64_t>(m));
    if (logM % 2 != 0)
    {
        Radix2FirstStage<kSign>(z, m, steps);
        TransformBlock<kSign, false>(z, m / 2, steps);
        TransformBlock<kSign, false>(z + m, m / 2, steps);
    }
    else
        TransformBlock<kSign, true>(z, m, steps);
    LastStageAndReorder<kSign>(z, m, logM);
}

// Plain radix-2 version for m < 16 interleaved points.
template <int kSign> void TransformSmall(float* z, Index m, CSteps& steps)
{
    for (Index length = m; length >= 2; length /= 2)
    {
        const Index h = length / 2;
        float stepRe, stepIm;
        steps.Get<kSign>(length, stepRe, stepIm);
        float wRe = 1.0f, wIm = 0.0f;
        for (Index j = 0; j < h; ++j)
        {
            if (j > 0)
            {
                const float re = wRe * stepRe - wIm * stepIm;
                wIm = wRe * stepIm + wIm * stepRe;
                wRe = re;
            }
            for (Index b = 0; b < m; b += length)
            {
                float* a = z + 2 * (b + j);
                float* c = a + 2 * h;
                const float dRe = a[0] - c[0], dIm = a[1] - c[1];
                a[0] += c[0];
                a[1] += c[1];
                c[0] = dRe * wRe - dIm * wIm;
                c[1] = dRe * wIm + dIm * wRe;
            }
        }
    }
    const int bits = std::countr_zero(static_cast<std::uint64_t>(m));
    for (Index k = 0; k < m; ++k)
    {
        const Index r = ReverseBits(static_cast<std::uint32_t>(k), bits);
        if (k < r)
            for (int part = 0; part < 2; ++part)
            {
                const float t = z[2 * k + part];
                z[2 * k + part] = z[2 * r + part];
                z[2 * r + part] = t;
            }
    }
}


// ---- Real transform --------------------------------------------------------------------------

// Forward: from Z = the transform of z[k] = x[2k] + i x[2k + 1] (m = n / 2 points), with a = Z[k],
// b = Z[m - k], E = (a + conj b) / 2, O = (a - conj b) / 2i and w = e^(-2 pi i k / n):
// X[k] = E + w O and X[m - k] = conj(E - w O), stored with negated imaginary parts.
// Backward: from the stored a and b, Z[k] = E + i O' and Z[m - k] = conj E + i conj O' with
// E = (X[k] + conj X[m - k]) / 2 and O' = (X[k] - conj X[m - k]) conj(w) / 2.
// T is float or V4; the same expressions serve both, so that lanes round alike.
template <class T> struct TPair
{
    T aRe, aIm, bRe, bIm;
};

template <class T> inline T Half(T x);
template <> inline float Half(float x) { return 0.5f * x; }
template <> inline V4 Half(V4 x) { return Splat(0.5f) * x; }

template <class T> inline TPair<T> ForwardPair(TPair<T> in, T wRe, T wIm)
{
    const T eRe = Half(in.aRe + in.bRe), eIm = Half(in.aIm - in.bIm);
    const T oRe = Half(in.aIm + in.bIm), oIm = Half(in.bRe - in.aRe);
    const T tRe = wRe * oRe - wIm * oIm, tIm = wRe * oIm + wIm * oRe;
    return {eRe + tRe, -(eIm + tIm), eRe - tRe, eIm - tIm};
}

template <class T> inline TPair<T> BackwardPair(TPair<T> in, T wRe, T wIm)
{
    const T eRe = Half(in.aRe + in.bRe), eIm = Half(in.bIm - in.aIm);
    const T dRe = Half(in.aRe - in.bRe);
    const T dIm = -Half(in.aIm + in.bIm);
    const T oRe = dRe * wRe + dIm * wIm, oIm = dIm * wRe - dRe * wIm;
    return {eRe - oIm, eIm + oRe, eRe + oIm, oRe - eIm};
}

// Applies the pair step to bins k and m - k for 0 < k < m / 2. Bin m / 2 pairs with itself
// and is left as it is by both directions.
template <bool kForward> void MirroredPairs(float* data, Index n, CSteps& steps)
{
    const Index m = n / 2;
    if (m / 2 <= 1)
        return;
    CTwiddles<-1> twiddles(n, steps);
    const C4 first = twiddles.Next(0);
    float firstRe[4], firstIm[4];
    ToArray(first.re, firstRe);
    ToArray(first.im, firstIm);
    for (Index k = 1; k < m / 2 && k < 4; ++k)
    {
        float* a = data + 2 * k;
        float* b = data + 2 * (m - k);
        const TPair<float> in{a[0], a[1], b[0], b[1]};
        const TPair<float> out = kForward ? ForwardPair(in, firstRe[k], firstIm[k])
                                          : BackwardPair(in, firstRe[k], firstIm[k]);
        a[0] = out.aRe, a[1] = out.aIm, b[0] = out.bRe, b[1] = out.bIm;
    }
    for (Index k = 4; k + 4 <= m / 2; k += 4)
    {
        const C4 w = twiddles.Next(k);
        float* a = data + 2 * k;
        float* b = data + 2 * (m - k - 3);
        const C4 za = LoadInterleaved(a), zbReversed = LoadInterleaved(b);
        const TPair<V4> in{za.re, za.im, Reverse(zbReversed.re), Reverse(zbReversed.im)};
        const TPair<V4> out = kForward ? ForwardPair(in, w.re, w.im) : BackwardPair(in, w.re, w.im);
        StoreInterleaved(a, {out.aRe, out.aIm});
        StoreInterleaved(b, {Reverse(out.bRe), Reverse(out.bIm)});
    }
}

template <int kSign> void TransformComplex(float* z, Index m, CSteps& steps)
{
    if (m >= 16)
        TransformLarge<kSign>(z, m, steps);
    else
        TransformSmall<kSign>(z, m, steps);
}

void Forward(float* data, Index n) // audio thread
{
    CSteps steps;
    TransformComplex<-1>(data, n / 2, steps);
    const float re = data[0], im = data[1];
    data[0] = re + im;
    data[1] = re - im;
    MirroredPairs<true>(data, n, steps);
}

void Backward(float* data, Index n) // audio thread
{
    CSteps steps;
    const float dc = data[0], nyquist = data[1];
    data[0] = 0.5f * (dc + nyquist);
    data[1] = 0.5f * (dc - nyquist);
    MirroredPairs<false>(data, n, steps);
    TransformComplex<+1>(data, n / 2, steps);
}

} // namespace

void RealFFTFloat(std::int32_t n, std::int32_t direction, float* data) // audio thread
{
    if (data == nullptr || n < 2 || (n & (n - 1)) != 0 || (direction != 1 && direction != -1))
        return;
    if (direction == 1)
        Forward(data, n);
    else
        Backward(data, n);
}

} // namespace Corvel::Audio::DSP::Algorithm
