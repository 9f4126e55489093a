#include "Platform/RealFFT/CSplitRadixFFT.h"

#include <cmath>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace realfft {

namespace {

bool IsPowerOfTwo(std::size_t n)
{
    return n != 0 && (n & (n - 1)) == 0;
}

} // namespace

void CSplitRadixFFT::Release()
{
    m_Size = 0;
    m_HalfSize = 0;
    m_BitReverse.Resize(0);
    m_TwiddleRe.Resize(0);
    m_TwiddleIm.Resize(0);
    m_PostRe.Resize(0);
    m_PostIm.Resize(0);
    m_WorkRe.Resize(0);
    m_WorkIm.Resize(0);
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
    if (!m_BitReverse.Resize(m) || !m_TwiddleRe.Resize(m) || !m_TwiddleIm.Resize(m) || !m_PostRe.Resize(postCount) ||
        !m_PostIm.Resize(postCount) || !m_WorkRe.Resize(m) || !m_WorkIm.Resize(m))
    {
        Release();
        return false;
    }

    int bits = 0;
    while ((std::size_t(1) << bits) < m)
        ++bits;
    std::uint32_t* reverse = m_BitReverse.GetData();
    for (std::size_t k = 0; k < m; ++k)
    {
        std::size_t r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((k >> b) & 1u) << (bits - 1 - b);
        reverse[k] = static_cast<std::uint32_t>(r);
    }

    const double pi = 3.14159265358979323846;
    for (std::size_t h = 1; h < m; h *= 2)
        for (std::size_t j = 0; j < h; ++j)
        {
            const double angle = -pi * double(j) / double(h);
            m_TwiddleRe.GetData()[h + j] = static_cast<float>(std::cos(angle));
            m_TwiddleIm.GetData()[h + j] = static_cast<float>(std::sin(angle));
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

// Decimation in time over bit-reversed input, in place.
void CSplitRadixFFT::TransformComplex(float* re, float* im) // audio thread
{
    const std::size_t m = m_HalfSize;
    std::size_t h = 1;
    if (m >= 4)
    {
        // Spans 1 and 2 together: the twiddles are 1 and -i.
        for (std::size_t g = 0; g < m; g += 4)
        {
            const float r0 = re[g] + re[g + 1], i0 = im[g] + im[g + 1];
            const float r1 = re[g] - re[g + 1], i1 = im[g] - im[g + 1];
            const float r2 = re[g + 2] + re[g + 3], i2 = im[g + 2] + im[g + 3];
            const float r3 = re[g + 2] - re[g + 3], i3 = im[g + 2] - im[g + 3];
            re[g] = r0 + r2;
            im[g] = i0 + i2;
            re[g + 2] = r0 - r2;
            im[g + 2] = i0 - i2;
            re[g + 1] = r1 + i3;
            im[g + 1] = i1 - r3;
            re[g + 3] = r1 - i3;
            im[g + 3] = i1 + r3;
        }
        h = 4;
    }
    else if (m == 2)
    {
        const float r0 = re[0], i0 = im[0];
        re[0] = r0 + re[1];
        im[0] = i0 + im[1];
        re[1] = r0 - re[1];
        im[1] = i0 - im[1];
        h = 2;
    }

    const float* twRe = m_TwiddleRe.GetData();
    const float* twIm = m_TwiddleIm.GetData();
    for (; h < m; h *= 2)
    {
        const float* wr = twRe + h;
        const float* wi = twIm + h;
        for (std::size_t g = 0; g < m; g += 2 * h)
        {
            float* aRe = re + g;
            float* aIm = im + g;
            float* bRe = aRe + h;
            float* bIm = aIm + h;
            std::size_t j = 0;
#if defined(__SSE__)
            // h is a multiple of four here and every array starts on a 16-byte boundary.
            for (; j < h; j += 4)
            {
                const __m128 br = _mm_load_ps(bRe + j);
                const __m128 bi = _mm_load_ps(bIm + j);
                const __m128 cr = _mm_load_ps(wr + j);
                const __m128 ci = _mm_load_ps(wi + j);
                const __m128 tr = _mm_sub_ps(_mm_mul_ps(br, cr), _mm_mul_ps(bi, ci));
                const __m128 ti = _mm_add_ps(_mm_mul_ps(br, ci), _mm_mul_ps(bi, cr));
                const __m128 ar = _mm_load_ps(aRe + j);
                const __m128 ai = _mm_load_ps(aIm + j);
                _mm_store_ps(aRe + j, _mm_add_ps(ar, tr));
                _mm_store_ps(aIm + j, _mm_add_ps(ai, ti));
                _mm_store_ps(bRe + j, _mm_sub_ps(ar, tr));
                _mm_store_ps(bIm + j, _mm_sub_ps(ai, ti));
            }
#endif
            for (; j < h; ++j)
            {
                const float tr = bRe[j] * wr[j] - bIm[j] * wi[j];
                const float ti = bRe[j] * wi[j] + bIm[j] * wr[j];
                const float ar = aRe[j], ai = aIm[j];
                aRe[j] = ar + tr;
                aIm[j] = ai + ti;
                bRe[j] = ar - tr;
                bIm[j] = ai - ti;
            }
        }
    }
}

// The n reals are read as n / 2 complex points z[k] = x[2k] + i x[2k + 1]; their transform
// Z splits into the spectra of the even and odd samples, E and O, and X[k] = E[k] + W^k O[k].
void CSplitRadixFFT::Forward(const float* input, float* real, float* imaginary) // audio thread
{
    const std::size_t m = m_HalfSize;
    if (m == 0)
        return;
    float* re = m_WorkRe.GetData();
    float* im = m_WorkIm.GetData();
    const std::uint32_t* reverse = m_BitReverse.GetData();
    for (std::size_t k = 0; k < m; ++k)
    {
        re[reverse[k]] = input[2 * k];
        im[reverse[k]] = input[2 * k + 1];
    }
    TransformComplex(re, im);

    real[0] = re[0] + im[0];
    imaginary[0] = 0.0f;
    real[m] = re[0] - im[0];
    imaginary[m] = 0.0f;
    const float* wRe = m_PostRe.GetData();
    const float* wIm = m_PostIm.GetData();
    for (std::size_t k = 1; k <= m / 2; ++k)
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
    float* re = m_WorkRe.GetData();
    float* im = m_WorkIm.GetData();
    const std::uint32_t* reverse = m_BitReverse.GetData();
    // Rebuilds 2 Z (conjugated, so that the forward kernel inverts) in bit-reversed order.
    re[reverse[0]] = real[0] + real[m];
    im[reverse[0]] = -(real[0] - real[m]);
    const float* wRe = m_PostRe.GetData();
    const float* wIm = m_PostIm.GetData();
    for (std::size_t k = 1; k <= m / 2; ++k)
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
        // Z[k] = E + iO, Z[m - k] = conj(E) + i conj(O); stored conjugated.
        re[reverse[k]] = eRe - oIm;
        im[reverse[k]] = -(eIm + oRe);
        re[reverse[mk]] = eRe + oIm;
        im[reverse[mk]] = -(oRe - eIm);
    }
    TransformComplex(re, im);
    const float scale = 1.0f / static_cast<float>(m_Size);
    for (std::size_t k = 0; k < m; ++k)
    {
        output[2 * k] = re[k] * scale;
        output[2 * k + 1] = -im[k] * scale;
    }
}

} // namespace realfft
