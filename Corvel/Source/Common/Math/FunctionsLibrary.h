#pragma once

#include "Math/BinaryFunctionsLibrary.h"

#include <cmath>
#include <cstdint>

// The elementary functions of one variable, in IEEE double precision. Plain
// functions without state: the TFunction classes wrap them and other code (the
// filters' decibel conversions above all) calls them directly.
namespace Corvel::Math::FunctionsLibrary
{

inline double Identity(double x)
{
    return x;
}
// Flips the sign bit, so 0 gives -0.
inline double Negate(double x)
{
    return -x;
}
inline double Square(double x)
{
    return x * x;
}
// Negative arguments give 0; NaN stays NaN.
inline double SquareRoot(double x)
{
    return x < 0.0 ? 0.0 : std::sqrt(x);
}
inline double SignedSquare(double x)
{
    return x >= 0.0 ? x * x : -(x * x);
}
inline double SignedSquareRoot(double x)
{
    return x >= 0.0 ? std::sqrt(x) : -std::sqrt(-x);
}

// An S-curve through (0, 0), (0.5, 0.5) and (1, 1); NormSymSquareRoot is its
// inverse on [0, 1].
inline double NormSymSquare(double x)
{
    const double d = x - 0.5;
    return d >= 0.0 ? 0.5 + 2.0 * d * d : 0.5 - 2.0 * d * d;
}

inline double NormSymSquareRoot(double x)
{
    const double d = 0.5 * x - 0.25;
    return d >= 0.0 ? 0.5 + std::sqrt(d) : 0.5 - std::sqrt(-d);
}

inline double Exp(double x)
{
    return std::exp(x);
}
inline double Log(double x)
{
    return std::log(x);
}

// The Norm pairs map [0, 1] onto itself: (b^x - 1)/(b - 1) and log_b((b - 1)x + 1)
// for b = 2, 11, 101 and 1001, through the natural functions with fixed factors.
inline double NormExp(double x)
{
    return std::exp(x * 0.6931471805599453) - 1.0;
}
inline double NormLog(double x)
{
    return std::log(x + 1.0) * 1.4426950408889634;
}
inline double NormExp1(double x)
{
    return std::exp(x * 2.3978952727983707) * 0.1 - 0.1;
}
inline double NormLog1(double x)
{
    return std::log(10.0 * x + 1.0) * 0.4170323914242463;
}
inline double NormExp2(double x)
{
    return std::exp(x * 4.61512051684126) * 0.01 - 0.01;
}
inline double NormLog2(double x)
{
    return std::log(100.0 * x + 1.0) * 0.21667906533553166;
}
inline double NormExp3(double x)
{
    return std::exp(x * 6.90875477931522) * 0.001 - 0.001;
}
inline double NormLog3(double x)
{
    return std::log(1000.0 * x + 1.0) * 0.1447438839476537;
}

inline double TodB(double x)
{
    return 20.0 * std::log10(x);
}
// 10^(x/20).
inline double FromdB(double x)
{
    return std::exp2(x * 0.16609640474436813);
}

// 1 for 0 and -0; every other value, NaN included, gives 0.
inline double Not(double x)
{
    return x == 0.0 ? 1.0 : 0.0;
}

inline double Cos(double x)
{
    return std::cos(x);
}
inline double Sin(double x)
{
    return std::sin(x);
}
inline double Tan(double x)
{
    return std::tan(x);
}
inline double Cosh(double x)
{
    return std::cosh(x);
}
inline double Sinh(double x)
{
    return std::sinh(x);
}
inline double Tanh(double x)
{
    return std::tanh(x);
}
inline double Floor(double x)
{
    return std::floor(x);
}
inline double Ceil(double x)
{
    return std::ceil(x);
}

// Halves away from zero (0 and -0 step down to -0.5, which truncates to 0). The
// result is a signed 32-bit integer: sums beyond its range saturate and NaN
// gives 0, where a plain conversion would be undefined.
inline double Round(double x)
{
    const double shifted = x > 0.0 ? x + 0.5 : x - 0.5;
    if (std::isnan(shifted))
        return 0.0;
    if (shifted >= 2147483648.0)
        return 2147483647.0;
    if (shifted <= -2147483649.0)
        return -2147483648.0;
    return static_cast<double>(static_cast<std::int32_t>(shifted));
}

// Clears the sign bit.
inline double Abs(double x)
{
    return std::fabs(x);
}

} // namespace Corvel::Math::FunctionsLibrary

namespace Corvel::Math
{

// Maps [low, high] onto [0, 1]; an empty range (or a NaN bound) only shifts, so
// nothing is divided by zero.
inline double NormalizeInRange(double x, double low, double high)
{
    const double width = high - low;
    return width != 0.0 && !std::isnan(width) ? (x - low) / width : x - low;
}

} // namespace Corvel::Math
