#pragma once

namespace Corvel::Geometry
{

// Four values in the order x, y, width, height (text extents, clip extents). A path's
// extents use the same four slots for two corners instead.
template <class T>
struct Rectangle
{
    T x{};
    T y{};
    T width{};
    T height{};

    Rectangle() = default;
    Rectangle(T first, T second, T third, T fourth) : x(first), y(second), width(third), height(fourth) {}

    bool operator==(const Rectangle& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
    bool operator!=(const Rectangle& other) const { return !(*this == other); }
};

} // namespace Corvel::Geometry
