#pragma once

#include <cmath>
#include <cstdint>

namespace Corvel::AppEngine
{

// The nearest whole number, halves away from zero: skin sizes scaled to pixels and back.
inline std::int32_t RoundHalfAway(double value)
{
    return static_cast<std::int32_t>(std::lround(value));
}

} // namespace Corvel::AppEngine
