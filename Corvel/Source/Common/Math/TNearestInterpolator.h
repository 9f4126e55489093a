#pragma once

#include <cstdint>

namespace Corvel::Core {

// Nearest-sample reading of a lookup table: no guard slots.
template <class T, class TPosition>
struct TNearestInterpolator
{
    static constexpr std::int32_t kLeadingGuards = 0;
    static constexpr std::int32_t kTrailingGuards = 0;

    // pos is never negative, so the truncation rounds halfway positions up.
    static T Interpolate(const T* slots, TPosition pos) // audio thread
    {
        return slots[static_cast<std::int32_t>(pos + TPosition(0.5))];
    }
};

} // namespace Corvel::Core
