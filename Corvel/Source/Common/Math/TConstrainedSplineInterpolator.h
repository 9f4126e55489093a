#pragma once

#include <cstdint>

namespace Corvel::Core {

// Constrained cubic spline: a Hermite segment whose end slopes are the harmonic
// mean of the neighbouring differences, 0 at extrema and plateaus, so the curve
// never leaves the range of the two samples around it. Guards repeat the first
// and last samples, which flattens both ends and spares every end test.
template <class T, class TPosition>
struct TConstrainedSplineInterpolator
{
    static constexpr std::int32_t kLeadingGuards = 1;
    static constexpr std::int32_t kTrailingGuards = 2;

    static T Interpolate(const T* slots, TPosition pos) // audio thread
    {
        const TPosition p = pos + TPosition(1);
        const std::int32_t k = static_cast<std::int32_t>(p);
        const T t = static_cast<T>(p - static_cast<TPosition>(k));
        const T y0 = slots[k - 1];
        const T y1 = slots[k];
        const T y2 = slots[k + 1];
        const T y3 = slots[k + 2];
        const T d = y2 - y1;
        const T c = static_cast<T>(2.0 / 3.0);

        // A positive product means both differences share a sign, so the
        // divisor cannot be 0.
        const T left = (y1 - y0) * d;
        const T m1 = left > T(0) ? left * c / (y2 - y0) : T(0);
        const T right = (y3 - y2) * d;
        const T m2 = right > T(0) ? right * c / (y3 - y1) : T(0);

        const T b = d - m2 - T(2) * m1;
        const T a = (m1 + T(2) * m2) - (d + b);
        return y1 + t * ((d - (T(3) * b + a)) + (a * t + T(3) * b) * t);
    }
};

} // namespace Corvel::Core
