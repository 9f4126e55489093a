#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// What the transform benchmarks share: their sizes and their input.
namespace Corvel::Audio::DSP::BenchSupport {

// Every power of two from the smallest to the largest size is measured.
inline constexpr std::int64_t kSmallestFFT = 64;
inline constexpr std::int64_t kLargestFFT = 65536;

// The same n samples of two sines for every side of a comparison, in the precision of T.
template <class T>
std::vector<T> FFTSignal(std::size_t n)
{
    std::vector<T> signal(n);
    for (std::size_t j = 0; j < n; ++j)
        signal[j] = static_cast<T>(std::sin(0.37 * double(j)) + 0.25 * std::cos(1.91 * double(j)));
    return signal;
}

} // namespace Corvel::Audio::DSP::BenchSupport
