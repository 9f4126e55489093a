#include "Platform/RealFFT/CSplitRadixFFT.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The complex FFT of m points is a self-sorting (Stockham) decimation in frequency: a pass of
// span L at stride s reads x[q + s (p + t L / 4)] and writes y[q + s (4 p + t)] for t < 4,
// p < L / 4, q < s; then L shrinks by 4 and s grows by 4. The last pass transforms the 8, 4
// or 2 points left in each group without twiddles. The result comes out in natural order.
//
// Every vector path does exactly the operations of its scalar counterpart in the same order,
// so builds with and without SSE give the same numbers.

namespace realfft {

namespace {

bool IsPowerOfTwo(std::size_t n)
{
    return n != 0 && (n & (n - 1)) == 0;
}

std::size_t TwiddleBlock(std::size_t span)
{
    return std::max<std::size_t>(span / 4, 4);
}

// Radix-4 butterfly of a, b, c, d (L / 4 apart); the outputs t = 1, 2, 3 still lack
// their twiddles.
template <class T>
inline void Butterfly4(T ar, T ai, T br, T bi, T cr, T ci, T dr, T di, T* yr, T* yi)
{
    const T apcR = ar + cr, apcI = ai + ci;
    const T amcR = ar - cr, amcI = ai - ci;
    const T bpdR = br + dr, bpdI = bi + di;
    const T bmdR = br - dr, bmdI = bi - di;
    yr[0] = apcR + bpdR;
    yi[0] = apcI + bpdI;
    yr[1] = amcR + bmdI;
    yi[1] = amcI - bmdR;
    yr[2] = apcR - bpdR;
    yi[2] = apcI - bpdI;
    yr[3] = amcR - bmdI;
    yi[3] = amcI + bmdR;
}

template <class T>
inline void Rotate(T& re, T& im, T wr, T wi)
{
    const T r = re * wr - im * wi;
    const T i = re * wi + im * wr;
    re = r;
    im = i;
}

// One radix-4 pass, any stride. The first pass (s = 1) multiplies every output by its
// twiddle, as the vector first pass does; later passes skip p = 0, whose twiddles are 1.
void Pass4Scalar(const float* xr, const float* xi, float* yr, float* yi, std::size_t span, std::size_t s,
                 const float* tw) // audio thread
{
    const std::size_t quarter = span / 4;
    const std::size_t step = quarter * s;
    const std::size_t block = TwiddleBlock(span);
    for (std::size_t p = 0; p < quarter; ++p)
        for (std::size_t q = 0; q < s; ++q)
        {
            const std::size_t i = q + s * p;
            float r[4], m[4];
            Butterfly4(xr[i], xi[i], xr[i + step], xi[i + step], xr[i + 2 * step], xi[i + 2 * step], xr[i + 3 * step],
                       xi[i + 3 * step], r, m);
            if (p != 0 || s == 1)
                for (std::size_t t = 1; t < 4; ++t)
                    Rotate(r[t], m[t], tw[(2 * t - 2) * block + p], tw[(2 * t - 1) * block + p]);
            const std::size_t o = q + 4 * s * p;
            for (std::size_t t = 0; t < 4; ++t)
            {
                yr[o + t * s] = r[t];
                yi[o + t * s] = m[t];
            }
        }
}

void Pass2Scalar(const float* xr, const float* xi, float* yr, float* yi, std::size_t s) // audio thread
{
    for (std::size_t q = 0; q < s; ++q)
    {
        const float ar = xr[q], ai = xi[q], br = xr[q + s], bi = xi[q + s];
        yr[q] = ar + br;
        yi[q] = ai + bi;
        yr[q + s] = ar - br;
        yi[q + s] = ai - bi;
    }
}

// 8-point DFT (kernel e^(-2 pi i / 8)) of x[0 .. 7]: a radix-2 step, then two 4-point
// DFTs for the even and the odd outputs. c is 1 / sqrt(2).
template <class T>
inline void Dft8(const T* xr, const T* xi, T* yr, T* yi, T c)
{
    T ar[4], ai[4], dr[4], di[4];
    for (int j = 0; j < 4; ++j)
    {
        ar[j] = xr[j] + xr[j + 4];
        ai[j] = xi[j] + xi[j + 4];
        dr[j] = xr[j] - xr[j + 4];
        di[j] = xi[j] - xi[j + 4];
    }
    // d[j] times e^(-2 pi i j / 8).
    const T br1 = (dr[1] + di[1]) * c, bi1 = (di[1] - dr[1]) * c;
    const T br3 = (di[3] - dr[3]) * c, bi3 = -((dr[3] + di[3]) * c);
    T er[4], ei[4], orr[4], oi[4];
    Butterfly4(ar[0], ai[0], ar[1], ai[1], ar[2], ai[2], ar[3], ai[3], er, ei);
    Butterfly4(dr[0], di[0], br1, bi1, di[2], -dr[2], br3, bi3, orr, oi);
    for (int t = 0; t < 4; ++t)
    {
        yr[2 * t] = er[t];
        yi[2 * t] = ei[t];
        yr[2 * t + 1] = orr[t];
        yi[2 * t + 1] = oi[t];
    }
}

constexpr float kHalfSqrt2 = 0.70710678118654752f;

// The last pass when 8 points remain: no twiddles between the groups.
void Pass8Scalar(const float* xr, const float* xi, float* yr, float* yi, std::size_t s) // audio thread
{
    for (std::size_t q = 0; q < s; ++q)
    {
        float inR[8], inI[8], outR[8], outI[8];
        for (std::size_t j = 0; j < 8; ++j)
        {
            inR[j] = xr[q + j * s];
            inI[j] = xi[q + j * s];
        }
        Dft8(inR, inI, outR, outI, kHalfSqrt2);
        for (std::size_t t = 0; t < 8; ++t)
        {
            yr[q + t * s] = outR[t];
            yi[q + t * s] = outI[t];
        }
    }
}

#if defined(__SSE2__)
using V = __m128;

inline V Reverse(V v)
{
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 1, 2, 3));
}

// The first pass (s = 1) four values of p at a time: the outputs of one p are adjacent, so
// the four result vectors are transposed before they are stored. Interleaved reads the
// complex points from the real input, z[k] = x[2k] + i x[2k + 1] (any alignment); otherwise
// xr and xi are aligned split arrays. m / 4 is a multiple of 4.
template <bool Interleaved>
void FirstPass4(const float* xr, const float* xi, float* yr, float* yi, std::size_t m,
                const float* tw) // audio thread
{
    const std::size_t quarter = m / 4;
    const std::size_t block = quarter;
    for (std::size_t p = 0; p < quarter; p += 4)
    {
        V ar, ai, br, bi, cr, ci, dr, di;
        if constexpr (Interleaved)
        {
            const auto load = [xr](std::size_t k, V& re, V& im) {
                const V lo = _mm_loadu_ps(xr + 2 * k);
                const V hi = _mm_loadu_ps(xr + 2 * k + 4);
                re = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0));
                im = _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1));
            };
            load(p, ar, ai);
            load(p + quarter, br, bi);
            load(p + 2 * quarter, cr, ci);
            load(p + 3 * quarter, dr, di);
        }
        else
        {
            ar = _mm_load_ps(xr + p);
            ai = _mm_load_ps(xi + p);
            br = _mm_load_ps(xr + p + quarter);
            bi = _mm_load_ps(xi + p + quarter);
            cr = _mm_load_ps(xr + p + 2 * quarter);
            ci = _mm_load_ps(xi + p + 2 * quarter);
            dr = _mm_load_ps(xr + p + 3 * quarter);
            di = _mm_load_ps(xi + p + 3 * quarter);
        }
        V r[4], m4[4];
        Butterfly4(ar, ai, br, bi, cr, ci, dr, di, r, m4);
        for (std::size_t t = 1; t < 4; ++t)
            Rotate(r[t], m4[t], _mm_load_ps(tw + (2 * t - 2) * block + p), _mm_load_ps(tw + (2 * t - 1) * block + p));
        _MM_TRANSPOSE4_PS(r[0], r[1], r[2], r[3]);
        _MM_TRANSPOSE4_PS(m4[0], m4[1], m4[2], m4[3]);
        for (std::size_t t = 0; t < 4; ++t)
        {
            _mm_store_ps(yr + 4 * p + 4 * t, r[t]);
            _mm_store_ps(yi + 4 * p + 4 * t, m4[t]);
        }
    }
}

// A later radix-4 pass: s is a multiple of 4 and every array aligned.
void Pass4(const float* xr, const float* xi, float* yr, float* yi, std::size_t span, std::size_t s,
           const float* tw) // audio thread
{
    const std::size_t quarter = span / 4;
    const std::size_t step = quarter * s;
    const std::size_t block = TwiddleBlock(span);
    for (std::size_t p = 0; p < quarter; ++p)
    {
        const float* ar = xr + s * p;
        const float* ai = xi + s * p;
        float* outR = yr + 4 * s * p;
        float* outI = yi + 4 * s * p;
        const bool rotate = p != 0;
        const V w1r = _mm_set1_ps(tw[p]), w1i = _mm_set1_ps(tw[block + p]);
        const V w2r = _mm_set1_ps(tw[2 * block + p]), w2i = _mm_set1_ps(tw[3 * block + p]);
        const V w3r = _mm_set1_ps(tw[4 * block + p]), w3i = _mm_set1_ps(tw[5 * block + p]);
        for (std::size_t q = 0; q < s; q += 4)
        {
            V r[4], m4[4];
            Butterfly4(_mm_load_ps(ar + q), _mm_load_ps(ai + q), _mm_load_ps(ar + q + step), _mm_load_ps(ai + q + step),
                       _mm_load_ps(ar + q + 2 * step), _mm_load_ps(ai + q + 2 * step), _mm_load_ps(ar + q + 3 * step),
                       _mm_load_ps(ai + q + 3 * step), r, m4);
            if (rotate)
            {
                Rotate(r[1], m4[1], w1r, w1i);
                Rotate(r[2], m4[2], w2r, w2i);
                Rotate(r[3], m4[3], w3r, w3i);
            }
            for (std::size_t t = 0; t < 4; ++t)
            {
                _mm_store_ps(outR + t * s + q, r[t]);
                _mm_store_ps(outI + t * s + q, m4[t]);
            }
        }
    }
}

// The last pass (span 8, 4 or 2: twiddles all 1), s a multiple of 4; store(k, re, im)
// takes the four results from k on.
template <class Store>
void LastPass(const float* xr, const float* xi, std::size_t span, std::size_t s, Store store) // audio thread
{
    const V c = _mm_set1_ps(kHalfSqrt2);
    for (std::size_t q = 0; q < s; q += 4)
    {
        if (span == 8)
        {
            V inR[8], inI[8], outR[8], outI[8];
            for (std::size_t j = 0; j < 8; ++j)
            {
                inR[j] = _mm_load_ps(xr + q + j * s);
                inI[j] = _mm_load_ps(xi + q + j * s);
            }
            Dft8(inR, inI, outR, outI, c);
            for (std::size_t t = 0; t < 8; ++t)
                store(q + t * s, outR[t], outI[t]);
        }
        else if (span == 4)
        {
            V r[4], m4[4];
            Butterfly4(_mm_load_ps(xr + q), _mm_load_ps(xi + q), _mm_load_ps(xr + q + s), _mm_load_ps(xi + q + s),
                       _mm_load_ps(xr + q + 2 * s), _mm_load_ps(xi + q + 2 * s), _mm_load_ps(xr + q + 3 * s),
                       _mm_load_ps(xi + q + 3 * s), r, m4);
            for (std::size_t t = 0; t < 4; ++t)
                store(q + t * s, r[t], m4[t]);
        }
        else
        {
            const V ar = _mm_load_ps(xr + q), ai = _mm_load_ps(xi + q);
            const V br = _mm_load_ps(xr + q + s), bi = _mm_load_ps(xi + q + s);
            store(q, ar + br, ai + bi);
            store(q + s, ar - br, ai - bi);
        }
    }
}
#endif

// Whether the pass of span 8 takes its 8 points at once rather than in a radix-4 pass and a
// last radix-2 pass: one pass less, but 16 streams a power of two apart, which the caches
// take badly once the stride is large.
constexpr std::size_t kEightAtOnceMaxPoints = 2048;

bool EightAtOnce(std::size_t m, std::size_t span)
{
    return span == 8 && m <= kEightAtOnceMaxPoints;
}

// The vector passes need m / 4 to be a multiple of four.
constexpr std::size_t kVectorMinPoints = 16;

} // namespace

void CSplitRadixFFT::Release()
{
    m_Size = 0;
    m_HalfSize = 0;
    m_Twiddles.Resize(0);
    m_PostRe.Resize(0);
    m_PostIm.Resize(0);
    for (int b = 0; b < 2; ++b)
    {
        m_WorkRe[b].Resize(0);
        m_WorkIm[b].Resize(0);
    }
}

bool CSplitRadixFFT::SetSize(std::size_t n)
{
    if (n == m_Size)
        return true;
    Release();
    if (n == 0)
        return true;
    if (n < 2 || n > kMaxSize || !IsPowerOfTwo(n))
        return false;
    const std::size_t m = n / 2;
    const std::size_t postCount = m / 2 + 1;
    std::size_t twiddleCount = 0;
    for (std::size_t span = m; span >= 4 && !EightAtOnce(m, span); span /= 4)
        twiddleCount += 6 * TwiddleBlock(span);
    bool ok = m_Twiddles.Resize(std::max<std::size_t>(twiddleCount, 1)) && m_PostRe.Resize(postCount) &&
              m_PostIm.Resize(postCount);
    for (int b = 0; b < 2; ++b)
        ok = ok && m_WorkRe[b].Resize(m) && m_WorkIm[b].Resize(m);
    if (!ok)
    {
        Release();
        return false;
    }

    const double pi = 3.14159265358979323846;
    float* tw = m_Twiddles.GetData();
    for (std::size_t span = m; span >= 4 && !EightAtOnce(m, span); span /= 4)
    {
        const std::size_t block = TwiddleBlock(span);
        for (std::size_t p = 0; p < span / 4; ++p)
            for (std::size_t t = 1; t < 4; ++t)
            {
                const double angle = -2.0 * pi * double(t * p) / double(span);
                tw[(2 * t - 2) * block + p] = static_cast<float>(std::cos(angle));
                tw[(2 * t - 1) * block + p] = static_cast<float>(std::sin(angle));
            }
        tw += 6 * block;
    }
    for (std::size_t k = 0; k < postCount; ++k)
    {
        const double angle = -2.0 * pi * double(k) / double(n);
        m_PostRe.GetData()[k] = static_cast<float>(std::cos(angle));
        m_PostIm.GetData()[k] = static_cast<float>(std::sin(angle));
    }
    m_Size = n;
    m_HalfSize = m;
    return true;
}

// The inverse kernel is the forward one with real and imaginary parts exchanged on both
// sides, which split arrays give for free.
int CSplitRadixFFT::RunPasses(bool firstDone, bool swapped, float* output) // audio thread
{
    const std::size_t m = m_HalfSize;
    float* const re[2] = {swapped ? m_WorkIm[0].GetData() : m_WorkRe[0].GetData(),
                          swapped ? m_WorkIm[1].GetData() : m_WorkRe[1].GetData()};
    float* const im[2] = {swapped ? m_WorkRe[0].GetData() : m_WorkIm[0].GetData(),
                          swapped ? m_WorkRe[1].GetData() : m_WorkIm[1].GetData()};
    const float* tw = m_Twiddles.GetData();
    std::size_t span = m;
    std::size_t s = 1;
    int cur = 0;
    if (firstDone)
    {
        tw += 6 * TwiddleBlock(span);
        span /= 4;
        s = 4;
        cur = 1;
    }
#if defined(__SSE2__)
    else if (m >= kVectorMinPoints)
    {
        FirstPass4<false>(re[0], im[0], re[1], im[1], m, tw);
        tw += 6 * TwiddleBlock(span);
        span /= 4;
        s = 4;
        cur = 1;
    }
#endif
    // Radix-4 passes down to the last one, which takes the 8, 4 or 2 points left at once.
    for (; span > 8 || (span == 4 && s == 1) || (span == 8 && !EightAtOnce(m, span)); span /= 4, s *= 4)
    {
#if defined(__SSE2__)
        if (s >= 4)
            Pass4(re[cur], im[cur], re[cur ^ 1], im[cur ^ 1], span, s, tw);
        else
#endif
            Pass4Scalar(re[cur], im[cur], re[cur ^ 1], im[cur ^ 1], span, s, tw);
        tw += 6 * TwiddleBlock(span);
        cur ^= 1;
    }
    if (span == 1)
        return cur;
#if defined(__SSE2__)
    if (s >= 4)
    {
        if (output != nullptr)
        {
            LastPass(re[cur], im[cur], span, s, [output, swapped](std::size_t k, V r, V i) {
                const V first = swapped ? i : r;
                const V second = swapped ? r : i;
                _mm_storeu_ps(output + 2 * k, _mm_unpacklo_ps(first, second));
                _mm_storeu_ps(output + 2 * k + 4, _mm_unpackhi_ps(first, second));
            });
            return -1;
        }
        float* yr = re[cur ^ 1];
        float* yi = im[cur ^ 1];
        LastPass(re[cur], im[cur], span, s, [yr, yi](std::size_t k, V r, V i) {
            _mm_store_ps(yr + k, r);
            _mm_store_ps(yi + k, i);
        });
        return cur ^ 1;
    }
#endif
    if (span == 8)
        Pass8Scalar(re[cur], im[cur], re[cur ^ 1], im[cur ^ 1], s);
    else if (span == 4)
        Pass4Scalar(re[cur], im[cur], re[cur ^ 1], im[cur ^ 1], span, s, tw);
    else
        Pass2Scalar(re[cur], im[cur], re[cur ^ 1], im[cur ^ 1], s);
    cur ^= 1;
    return cur;
}

// The n reals are read as m = n / 2 complex points z[k] = x[2k] + i x[2k + 1]; their transform
// Z splits into the spectra of the even and odd samples, E and O, and X[k] = E[k] + W^k O[k].
void CSplitRadixFFT::Forward(const float* input, float* real, float* imaginary) // audio thread
{
    const std::size_t m = m_HalfSize;
    if (m == 0)
        return;
    int cur = 0;
#if defined(__SSE2__)
    if (m >= kVectorMinPoints)
    {
        FirstPass4<true>(input, nullptr, m_WorkRe[1].GetData(), m_WorkIm[1].GetData(), m, m_Twiddles.GetData());
        cur = RunPasses(true, false, nullptr);
    }
    else
#endif
    {
        float* re = m_WorkRe[0].GetData();
        float* im = m_WorkIm[0].GetData();
        for (std::size_t k = 0; k < m; ++k)
        {
            re[k] = input[2 * k];
            im[k] = input[2 * k + 1];
        }
        cur = RunPasses(false, false, nullptr);
    }
    const float* re = m_WorkRe[cur].GetData();
    const float* im = m_WorkIm[cur].GetData();
    const float* wRe = m_PostRe.GetData();
    const float* wIm = m_PostIm.GetData();

    real[0] = re[0] + im[0];
    imaginary[0] = 0.0f;
    real[m] = re[0] - im[0];
    imaginary[m] = 0.0f;
    std::size_t k = 1;
#if defined(__SSE2__)
    // Lanes k .. k + 3 and their mirrors m - k - 3 .. m - k, which never meet below m / 2.
    const V half = _mm_set1_ps(0.5f), minusHalf = _mm_set1_ps(-0.5f);
    for (; k + 3 < m / 2; k += 4)
    {
        const std::size_t mk = m - k - 3;
        const V aRe = _mm_loadu_ps(re + k), aIm = _mm_loadu_ps(im + k);
        const V bRe = Reverse(_mm_loadu_ps(re + mk)), bIm = Reverse(_mm_loadu_ps(im + mk));
        const V wr = _mm_loadu_ps(wRe + k), wi = _mm_loadu_ps(wIm + k);
        const V eRe = half * (aRe + bRe);
        const V eIm = half * (aIm - bIm);
        const V oRe = half * (aIm + bIm);
        const V oIm = minusHalf * (aRe - bRe);
        const V tRe = wr * oRe - wi * oIm;
        const V tIm = wr * oIm + wi * oRe;
        _mm_storeu_ps(real + k, eRe + tRe);
        _mm_storeu_ps(imaginary + k, eIm + tIm);
        _mm_storeu_ps(real + mk, Reverse(eRe - tRe));
        _mm_storeu_ps(imaginary + mk, Reverse(tIm - eIm));
    }
#endif
    for (; k <= m / 2; ++k)
    {
        const std::size_t mk = m - k;
        // A = Z[k], B = conj(Z[m - k]); E = (A + B) / 2, O = (A - B) / 2i.
        const float eRe = 0.5f * (re[k] + re[mk]);
        const float eIm = 0.5f * (im[k] - im[mk]);
        const float oRe = 0.5f * (im[k] + im[mk]);
        const float oIm = -0.5f * (re[k] - re[mk]);
        const float tRe = wRe[k] * oRe - wIm[k] * oIm;
        const float tIm = wRe[k] * oIm + wIm[k] * oRe;
        real[k] = eRe + tRe;
        imaginary[k] = eIm + tIm;
        // X[m - k] = conj(E - W^k O).
        real[mk] = eRe - tRe;
        imaginary[mk] = tIm - eIm;
    }
}

void CSplitRadixFFT::Inverse(const float* real, const float* imaginary, float* output) // audio thread
{
    const std::size_t m = m_HalfSize;
    if (m == 0)
        return;
    float* re = m_WorkRe[0].GetData();
    float* im = m_WorkIm[0].GetData();
    const float* wRe = m_PostRe.GetData();
    const float* wIm = m_PostIm.GetData();
    // Rebuilds Z scaled by 2 / n (the 2 undoes the halves of E and O), so that the transform
    // returns the input as it is.
    const float scale = 1.0f / static_cast<float>(m_Size);
    re[0] = (real[0] + real[m]) * scale;
    im[0] = (real[0] - real[m]) * scale;
    std::size_t k = 1;
#if defined(__SSE2__)
    const V vScale = _mm_set1_ps(scale);
    for (; k + 3 < m / 2; k += 4)
    {
        const std::size_t mk = m - k - 3;
        const V aRe = _mm_loadu_ps(real + k), aIm = _mm_loadu_ps(imaginary + k);
        const V bRe = Reverse(_mm_loadu_ps(real + mk)), bIm = Reverse(_mm_loadu_ps(imaginary + mk));
        const V wr = _mm_loadu_ps(wRe + k), wi = _mm_loadu_ps(wIm + k);
        const V eRe = aRe + bRe;
        const V eIm = aIm - bIm;
        const V dRe = aRe - bRe;
        const V dIm = aIm + bIm;
        const V oRe = wr * dRe + wi * dIm;
        const V oIm = wr * dIm - wi * dRe;
        _mm_storeu_ps(re + k, (eRe - oIm) * vScale);
        _mm_storeu_ps(im + k, (eIm + oRe) * vScale);
        _mm_storeu_ps(re + mk, Reverse((eRe + oIm) * vScale));
        _mm_storeu_ps(im + mk, Reverse((oRe - eIm) * vScale));
    }
#endif
    for (; k <= m / 2; ++k)
    {
        const std::size_t mk = m - k;
        // 2E = X[k] + conj(X[m - k]); 2 W^k O = X[k] - conj(X[m - k]).
        const float eRe = real[k] + real[mk];
        const float eIm = imaginary[k] - imaginary[mk];
        const float dRe = real[k] - real[mk];
        const float dIm = imaginary[k] + imaginary[mk];
        // O = conj(W^k) * d.
        const float oRe = wRe[k] * dRe + wIm[k] * dIm;
        const float oIm = wRe[k] * dIm - wIm[k] * dRe;
        // Z[k] = E + iO, Z[m - k] = conj(E) + i conj(O).
        re[k] = (eRe - oIm) * scale;
        im[k] = (eIm + oRe) * scale;
        re[mk] = (eRe + oIm) * scale;
        im[mk] = (oRe - eIm) * scale;
    }

    const int cur = RunPasses(false, true, output);
    if (cur < 0)
        return;
    const float* zr = m_WorkRe[cur].GetData();
    const float* zi = m_WorkIm[cur].GetData();
    k = 0;
#if defined(__SSE2__)
    for (; k + 4 <= m; k += 4)
    {
        const V r = _mm_load_ps(zr + k), i = _mm_load_ps(zi + k);
        _mm_storeu_ps(output + 2 * k, _mm_unpacklo_ps(r, i));
        _mm_storeu_ps(output + 2 * k + 4, _mm_unpackhi_ps(r, i));
    }
#endif
    for (; k < m; ++k)
    {
        output[2 * k] = zr[k];
        output[2 * k + 1] = zi[k];
    }
}

} // namespace realfft
