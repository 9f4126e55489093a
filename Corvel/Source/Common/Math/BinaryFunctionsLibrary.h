#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// The elementary functions of two variables, in IEEE double precision. Plain
// functions without state: the TBinaryFunction classes wrap them and other code
// calls them directly.
namespace Corvel::Math::FunctionsLibrary {

namespace Detail {

// Truncation toward zero as the processor's conversion does it: a value outside
// the range, or NaN, gives the lowest integer instead of undefined behaviour.
inline std::int64_t TruncateToInt64(double value)
{
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

inline std::int32_t TruncateToInt32(double value)
{
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// NaN counts as false, like 0.
inline bool IsTrue(double value)
{
    return value != 0.0 && !std::isnan(value);
}

} // namespace Detail

inline double Average(double x, double y) { return (x + y) * 0.5; }
// A NaN in either argument gives y.
inline double Max(double x, double y) { return x > y ? x : y; }
inline double Min(double x, double y) { return x < y ? x : y; }
inline double Sum(double x, double y) { return x + y; }
inline double Difference(double x, double y) { return x - y; }
inline double Product(double x, double y) { return x * y; }
inline double Power(double x, double y) { return std::pow(x, y); }
inline double Division(double x, double y) { return x / y; }
// The magnitude of the point (x, y), computed directly: it may overflow.
inline double Module(double x, double y) { return std::sqrt(x * x + y * y); }
inline double Distance(double x, double y) { return std::fabs(x - y); }
inline double Equality(double x, double y) { return x == y ? 1.0 : 0.0; }
inline double NotEqual(double x, double y) { return x != y ? 1.0 : 0.0; }
inline double LowerThan(double x, double y) { return x < y ? 1.0 : 0.0; }
inline double LowerThanEqual(double x, double y) { return x <= y ? 1.0 : 0.0; }
inline double GreaterThan(double x, double y) { return x > y ? 1.0 : 0.0; }
inline double GreaterThanEqual(double x, double y) { return x >= y ? 1.0 : 0.0; }
inline double And(double x, double y) { return Detail::IsTrue(x) && Detail::IsTrue(y) ? 1.0 : 0.0; }
inline double Or(double x, double y) { return Detail::IsTrue(x) || Detail::IsTrue(y) ? 1.0 : 0.0; }
// Sign of x; NaN when y is 0.
inline double Modulo(double x, double y) { return std::fmod(x, y); }
inline double X(double x, double) { return x; }
inline double Y(double, double y) { return y; }

// Tests x against the mask 2·y (y = 3 tests 6, not bit 3), the mask computed in
// 32-bit arithmetic and widened with its sign. Skins rely on this exact form.
inline double BitValue(double x, double y)
{
    const auto doubled = static_cast<std::uint32_t>(Detail::TruncateToInt32(y)) * 2u;
    const auto mask = static_cast<std::int64_t>(static_cast<std::int32_t>(doubled));
    return (Detail::TruncateToInt64(x) & mask) != 0 ? 1.0 : 0.0;
}

} // namespace Corvel::Math::FunctionsLibrary
