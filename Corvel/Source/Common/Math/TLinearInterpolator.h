#pragma once

#include <cstdint>

namespace Corvel::Core {

// Linear reading of a lookup table. The trailing guard repeats the last sample,
// so the last position reads its right neighbour with weight 0 and no end test.
template <class T, class TPosition>
struct TLinearInterpolator
{
    static constexpr std::int32_t kLeadingGuards = 0;
    static constexpr std::int32_t kTrailingGuards = 1;

    static T Interpolate(const T* slots, TPosition pos) // audio thread
    {
        const std::int32_t i = static_cast<std::int32_t>(pos);
        const T t = static_cast<T>(pos - static_cast<TPosition>(i));
        return slots[i] + (slots[i + 1] - slots[i]) * t;
    }
};

} // namespace Corvel::Core
