#include "Math/VectorKernels.h"

#include <algorithm>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace Corvel::Math {

namespace {

constexpr std::uint64_t kPairedGroupsFrom = 2048;

std::uint64_t UsableCount(const SplitSpectrum& spectrum)
{
    return std::min<std::uint64_t>({spectrum.count, spectrum.real.GetSize(), spectrum.imaginary.GetSize()});
}

// One element of a product sum: the scalar formula, in its order.
inline void Step(float& re, float& im, float ar, float ai, float br, float bi)
{
    const float newRe = ((ar * br) + re) - (ai * bi);
    const float newIm = ((ai * br) + (ar * bi)) + im;
    re = newRe;
    im = newIm;
}

#if defined(__SSE2__)
// Four elements at a time, the same operations in the same order as Step.
inline void Step(__m128& re, __m128& im, __m128 ar, __m128 ai, __m128 br, __m128 bi)
{
    const __m128 newRe = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(ar, br), re), _mm_mul_ps(ai, bi));
    const __m128 newIm = _mm_add_ps(_mm_add_ps(_mm_mul_ps(ai, br), _mm_mul_ps(ar, bi)), im);
    re = newRe;
    im = newIm;
}

// Groups elements [at, at + 4 * Groups) of the whole sum: the running sums of every group
// stay in registers while the terms go by, and independent groups keep the adders busy.
template <int Groups>
inline void SumGroups(float* outRe, float* outIm, const float* startRe, const float* startIm,
                      const SplitSpectrum* const* a, const SplitSpectrum* const* b, std::size_t terms,
                      std::uint64_t at)
{
    __m128 re[Groups];
    __m128 im[Groups];
    for (int g = 0; g < Groups; ++g)
    {
        re[g] = startRe != nullptr ? _mm_load_ps(startRe + at + 4 * g) : _mm_setzero_ps();
        im[g] = startIm != nullptr ? _mm_load_ps(startIm + at + 4 * g) : _mm_setzero_ps();
    }
    for (std::size_t t = 0; t < terms; ++t)
    {
        const float* ar = a[t]->real.GetData() + at;
        const float* ai = a[t]->imaginary.GetData() + at;
        const float* br = b[t]->real.GetData() + at;
        const float* bi = b[t]->imaginary.GetData() + at;
        // Every term is a separate stream, too many for the hardware prefetcher; ask for the
        // line after next once per line (a prefetch past an array's end does no harm).
        if (at % 16 == 0)
        {
            _mm_prefetch(reinterpret_cast<const char*>(ar + 32), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(ai + 32), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(br + 32), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(bi + 32), _MM_HINT_T0);
        }
        for (int g = 0; g < Groups; ++g)
            Step(re[g], im[g], _mm_load_ps(ar + 4 * g), _mm_load_ps(ai + 4 * g), _mm_load_ps(br + 4 * g),
                 _mm_load_ps(bi + 4 * g));
    }
    for (int g = 0; g < Groups; ++g)
    {
        _mm_store_ps(outRe + at + 4 * g, re[g]);
        _mm_store_ps(outIm + at + 4 * g, im[g]);
    }
}
#endif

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

    // A plain loop: the compiler turns it into groups of four with exactly these operations
    // (no contraction: the build forbids it), as fast as hand-written vector code.
    for (std::uint64_t k = 0; k < n; ++k)
        Step(accRe[k], accIm[k], aRe[k], aIm[k], bRe[k], bIm[k]);
}

void SumSpectraProducts(SplitSpectrum& result, const SplitSpectrum* start, const SplitSpectrum* const* a,
                        const SplitSpectrum* const* b, std::size_t terms) // audio thread
{
    // A spectrum shorter than the result would otherwise be read past its end.
    std::uint64_t n = UsableCount(result);
    if (start != nullptr)
        n = std::min(n, UsableCount(*start));
    for (std::size_t t = 0; t < terms && n != 0; ++t)
        n = std::min({n, UsableCount(*a[t]), UsableCount(*b[t])});
    if (n == 0)
        return;
    float* outRe = result.real.GetData();
    float* outIm = result.imaginary.GetData();
    const float* startRe = start != nullptr ? start->real.GetData() : nullptr;
    const float* startIm = start != nullptr ? start->imaginary.GetData() : nullptr;

    std::uint64_t k = 0;
#if defined(__SSE2__)
    // Every buffer starts on a 16-byte boundary, so every group of four is aligned.
    const std::uint64_t grouped = n - n % 4;
    // Long spectra gain from two groups in flight; short ones (a head block's) run fastest
    // one group at a time, with the fewest registers held.
    if (n >= kPairedGroupsFrom)
        for (; k + 8 <= grouped; k += 8)
            SumGroups<2>(outRe, outIm, startRe, startIm, a, b, terms, k);
    for (; k < grouped; k += 4)
        SumGroups<1>(outRe, outIm, startRe, startIm, a, b, terms, k);
#endif
    for (; k < n; ++k)
    {
        float re = startRe != nullptr ? startRe[k] : 0.0f;
        float im = startIm != nullptr ? startIm[k] : 0.0f;
        for (std::size_t t = 0; t < terms; ++t)
            Step(re, im, a[t]->real.GetData()[k], a[t]->imaginary.GetData()[k], b[t]->real.GetData()[k],
                 b[t]->imaginary.GetData()[k]);
        outRe[k] = re;
        outIm[k] = im;
    }
}

void AddArrays(float* result, const float* a, const float* b, std::uint64_t count) // audio thread
{
    // Element by element the same sums in any grouping; the compiler groups them by four.
    for (std::uint64_t k = 0; k < count; ++k)
        result[k] = a[k] + b[k];
}

} // namespace Corvel::Math
