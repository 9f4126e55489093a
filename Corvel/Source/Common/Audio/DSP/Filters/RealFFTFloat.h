#pragma once

#include <cstdint>

namespace Corvel::Audio::DSP::Algorithm {

// In-place transform of n real floats (n a power of two, at least 2), with no work area or
// table: twiddles come from recurrences restarted from exact values. Any alignment of data.
// direction +1 is forward: data[0] = DC, data[1] = the n / 2 term, data[2k] = R[k],
// data[2k + 1] = I[k] with R[k] - i * I[k] = sum data[j] * e^(-2 pi i j k / n); unscaled.
// direction -1 is the matching inverse on that layout, unscaled: multiply by 2 / n.
// Other sizes do nothing.
void RealFFTFloat(std::int32_t n, std::int32_t direction, float* data);  // audio thread

} // namespace Corvel::Audio::DSP::Algorithm
