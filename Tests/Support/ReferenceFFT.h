#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <utility>
#include <vector>

namespace Corvel::Test
{

// Unscaled complex DFT with the kernel e^(sign 2 pi i jk / n), n a power of two: plain
// radix 2 in the precision of T, every root from its exact angle, so that its rounding
// lies far below that of a transform under test of a lower precision.
template <class T> std::vector<std::complex<T>> ReferenceFFT(std::vector<std::complex<T>> x, int sign)
{
    const std::size_t n = x.size();
    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[i], x[j]);
    }
    std::vector<std::complex<T>> roots(std::max<std::size_t>(n / 2, 1));
    for (std::size_t k = 0; k < roots.size(); ++k)
    {
        const T angle = T(sign) * T(2) * std::numbers::pi_v<T> * static_cast<T>(k) / static_cast<T>(n);
        roots[k] = std::complex<T>(std::cos(angle), std::sin(angle));
    }
    for (std::size_t length = 2; length <= n; length *= 2)
    {
        const std::size_t step = n / length;
        for (std::size_t start = 0; start < n; start += length)
            for (std::size_t k = 0; k < length / 2; ++k)
            {
                const std::complex<T> even = x[start + k];
                const std::complex<T> odd = x[start + k + length / 2] * roots[k * step];
                x[start + k] = even + odd;
                x[start + k + length / 2] = even - odd;
            }
    }
    return x;
}

} // namespace Corvel::Test
