#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Corvel::Core {

// Grows by half of the capacity (at least to the request) in multiples of 4; shrinks
// only on request and only below two thirds of the capacity. Serves the character
// vector of the string class.
class CExpGrowthStrategy
{
public:
    // Returns the capacity to use for `requested` elements; equal to `capacity` when the
    // array is to be kept.
    static std::int32_t GetNewCapacity(std::int32_t capacity, std::int32_t requested, bool allowShrink)
    {
        const std::int64_t c = capacity;
        const std::int64_t n = requested;
        if (n > c)
            return Clamp(RoundUp4(std::max(n, 3 * c / 2)));
        if (n >= 2 * c / 3)
            return capacity;
        const std::int64_t candidate = n <= 0 ? 0 : RoundUp4(n);
        return allowShrink && candidate != c ? Clamp(candidate) : capacity;
    }

private:
    static std::int64_t RoundUp4(std::int64_t m) { return (m - 1) / 4 * 4 + 4; }

    static std::int32_t Clamp(std::int64_t value)
    {
        return static_cast<std::int32_t>(std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
    }
};

} // namespace Corvel::Core
