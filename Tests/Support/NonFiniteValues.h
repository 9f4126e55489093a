#pragma once

#include <limits>

namespace Corvel::Test
{

// Non-finite inputs that tests feed at the edges.
inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace Corvel::Test
