#pragma once

#include "Math/SplitSpectrum.h"

#include <cstdint>

namespace Corvel::Math {

// accumulator[k] += a[k] * b[k] over the accumulator's count, every element computed
// as the scalar formula would (separately rounded, no fused multiply-add):
//   real = ((a.re * b.re) + acc.re) - (a.im * b.im)
//   imag = ((a.im * b.re) + (a.re * b.im)) + acc.im
// The count is cut to what every spectrum's count and buffers hold.
void MultiplyAccumulateSpectra(SplitSpectrum& accumulator, const SplitSpectrum& a, const SplitSpectrum& b); // audio thread

// result[k] = a[k] + b[k]; the arrays may start at any float position.
void AddArrays(float* result, const float* a, const float* b, std::uint64_t count); // audio thread

} // namespace Corvel::Math
