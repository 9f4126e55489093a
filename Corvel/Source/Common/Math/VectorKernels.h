#pragma once

#include "Math/SplitSpectrum.h"

#include <cstddef>
#include <cstdint>

namespace Corvel::Math {

// accumulator[k] += a[k] * b[k] over the accumulator's count, every element computed
// as the scalar formula would (separately rounded, no fused multiply-add):
//   real = ((a.re * b.re) + acc.re) - (a.im * b.im)
//   imag = ((a.im * b.re) + (a.re * b.im)) + acc.im
// The count is cut to what every spectrum's count and buffers hold.
void MultiplyAccumulateSpectra(SplitSpectrum& accumulator, const SplitSpectrum& a, const SplitSpectrum& b); // audio thread

// result = start + a[0] * b[0] + ... + a[terms - 1] * b[terms - 1], accumulated term by term
// in that order, each step exactly as MultiplyAccumulateSpectra computes it; a null start
// counts as zeros. The running sums stay in registers across the terms, so the bits equal
// those of setting result to start (or zero) and then calling MultiplyAccumulateSpectra once
// per term, at a fraction of the memory traffic. The count is cut to what result, start and
// every term hold; result may be start, but no term.
void SumSpectraProducts(SplitSpectrum& result, const SplitSpectrum* start, const SplitSpectrum* const* a,
                        const SplitSpectrum* const* b, std::size_t terms); // audio thread

// result[k] = a[k] + b[k]; the arrays may start at any float position, and result may be a or b.
void AddArrays(float* result, const float* a, const float* b, std::uint64_t count); // audio thread

} // namespace Corvel::Math
