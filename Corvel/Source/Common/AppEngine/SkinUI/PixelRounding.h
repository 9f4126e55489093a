#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace Corvel::AppEngine
{

// The nearest whole number, halves away from zero: skin sizes scaled to pixels and back.
// Beyond the integer range it saturates, as the sizes read from a skin do; not a number
// is 0.
inline std::int32_t RoundHalfAway(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = std::round(value);
    if (rounded >= 2147483647.0)
        return std::numeric_limits<std::int32_t>::max();
    if (rounded <= -2147483648.0)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(rounded);
}

} // namespace Corvel::AppEngine
