#include "Math/VectorKernels.h"

#include <algorithm>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace Corvel::Math {

namespace {

std::uint64_t UsableCount(const SplitSpectrum& spectrum)
{
    return std::min<std::uint64_t>({spectrum.count, spectrum.real.GetSize(), spectrum.imaginary.GetSize()});
}

} // namespace

void MultiplyAccumulateSpectra(SplitSpectrum& accumulator, const SplitSpectrum& a, const SplitSpectrum& b) // audio thread
{
    // A spectrum shorter than the accumulator would otherwise be read past its end.
    const std::uint64_t n = std::min({UsableCount(accumulator), UsableCount(a), UsableCount(b)});
    if (n == 0)
        return;
    float* accRe = accumulator.real.GetData();
    float* accIm = accumulator.imaginary.GetData();
    const float* aRe = a.real.GetData();
    const float* aIm = a.imaginary.GetData();
    const float* bRe = b.real.GetData();
    const float* bIm = b.imaginary.GetData();

    std::uint64_t k = 0;
#if defined(__SSE__)
    // The buffers start on 16-byte boundaries, so every group of four is aligned.
    const std::uint64_t grouped = n - n % 4;
    const auto group = [&](std::uint64_t at) {
        const __m128 ar = _mm_load_ps(aRe + at);
        const __m128 ai = _mm_load_ps(aIm + at);
        const __m128 br = _mm_load_ps(bRe + at);
        const __m128 bi = _mm_load_ps(bIm + at);
        const __m128 re = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(ar, br), _mm_load_ps(accRe + at)), _mm_mul_ps(ai, bi));
        const __m128 im = _mm_add_ps(_mm_add_ps(_mm_mul_ps(ai, br), _mm_mul_ps(ar, bi)), _mm_load_ps(accIm + at));
        _mm_store_ps(accRe + at, re);
        _mm_store_ps(accIm + at, im);
    };
    // Two groups a turn keep more independent work in flight.
    for (; k + 8 <= grouped; k += 8)
    {
        group(k);
        group(k + 4);
    }
    for (; k < grouped; k += 4)
        group(k);
#endif
    for (; k < n; ++k)
    {
        const float ar = aRe[k], ai = aIm[k], br = bRe[k], bi = bIm[k];
        const float re = ((ar * br) + accRe[k]) - (ai * bi);
        const float im = ((ai * br) + (ar * bi)) + accIm[k];
        accRe[k] = re;
        accIm[k] = im;
    }
}

void AddArrays(float* result, const float* a, const float* b, std::uint64_t count) // audio thread
{
    std::uint64_t k = 0;
#if defined(__SSE__)
    const std::uint64_t grouped = count - count % 4;
    for (; k < grouped; k += 4)
        _mm_storeu_ps(result + k, _mm_add_ps(_mm_loadu_ps(a + k), _mm_loadu_ps(b + k)));
#endif
    for (; k < count; ++k)
        result[k] = a[k] + b[k];
}

} // namespace Corvel::Math
