#pragma once

#include "Math/Buffer.h"

#include <cstdint>

namespace Corvel::Math {

// n complex values in split form: value k is (real[k], imaginary[k]).
struct SplitSpectrum
{
    std::uint64_t count = 0;
    partconv::Buffer<float> real;
    partconv::Buffer<float> imaginary;

    // Both parts sized to count, zero-filled; false (and count 0) without memory.
    bool Resize(std::uint64_t newCount)
    {
        count = 0;
        if (!real.Resize(newCount) || !imaginary.Resize(newCount))
        {
            real.Resize(0);
            imaginary.Resize(0);
            return false;
        }
        count = newCount;
        return true;
    }
};

} // namespace Corvel::Math
