/*
 * Holds a pair of values of one type, zero by default and compared exactly, without tolerance for
 * rounding.
 */
#pragma once

namespace Corvel::Geometry
{

template <class T>
struct Point
{
    T x{};
    T y{};

    Point() = default;
    Point(T first, T second) : x(first), y(second) {}

    bool operator==(const Point& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Point& other) const { return !(*this == other); }
};

} // namespace Corvel::Geometry
