#pragma once

#include <cstdint>

namespace Corvel::Audio::DSP::Algorithm {

// In-place split-radix transform of n real doubles (n a power of two, at least 2).
// direction >= 0 is forward: a[0] = DC, a[1] = Nyquist, a[2k] = R[k], a[2k + 1] = I[k]
// with R[k] - i * I[k] = sum a[j] * e^(-2 pi i j k / n); unscaled. direction < 0 undoes
// it up to a factor n / 2. workArea needs at least 2 + sqrt(n / 2) entries and table
// n / 2; workArea[0] == 0 makes the call (re)build the tables, which then serve every
// smaller size too. Sizes below 2 do nothing. No global state: separate tables may be
// used on separate threads.
void RealFFTDouble(std::int32_t n, std::int32_t direction, double* a, std::int32_t* workArea,
                   double* table); // audio thread

} // namespace Corvel::Audio::DSP::Algorithm
