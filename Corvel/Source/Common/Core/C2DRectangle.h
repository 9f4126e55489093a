#pragma once

#include "Core/C2DPoint.h"
#include "Core/C2DSize.h"

#include <cstdint>

namespace Corvel::Core {

// Integer rectangle: the origin (top-left) and a size. It covers the columns
// x .. x + width - 1 and the rows y .. y + height - 1.
struct C2DRectangle
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    C2DRectangle() = default;
    C2DRectangle(std::int32_t left, std::int32_t top, std::int32_t w, std::int32_t h)
        : x(left), y(top), width(w), height(h)
    {
    }
    C2DRectangle(const C2DPoint& origin, const C2DSize& size)
        : x(origin.x), y(origin.y), width(size.width), height(size.height)
    {
    }

    // Both corners are inclusive.
    static C2DRectangle FromCorners(const C2DPoint& first, const C2DPoint& last);

    bool operator==(const C2DRectangle& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
    bool operator!=(const C2DRectangle& other) const { return !(*this == other); }

    void Offset(const C2DPoint& offset)
    {
        x += offset.x;
        y += offset.y;
    }

    // Makes a negative width or height positive, keeping the covered span.
    void Normalize();

    // Rectangles that do not overlap give a zero width or height at the larger origin.
    C2DRectangle Intersect(const C2DRectangle& other) const;

    // Removes from this rectangle the part that `other` covers, but only when what
    // remains is still one rectangle; otherwise this one is left as it is.
    void Subtract(const C2DRectangle& other);
};

} // namespace Corvel::Core
