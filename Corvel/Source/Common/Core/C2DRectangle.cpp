#include "Core/C2DRectangle.h"

#include <algorithm>

namespace Corvel::Core {

namespace {

// Edges are computed in 64 bits so that coordinates near the 32-bit limits cannot overflow.
std::int64_t End(std::int32_t origin, std::int32_t extent)
{
    return static_cast<std::int64_t>(origin) + extent;
}

// Cuts the span [origin, origin + extent) of A by B's span along one axis.
void CutAxis(std::int32_t& origin, std::int32_t& extent, std::int32_t cutOrigin, std::int32_t cutExtent)
{
    const std::int64_t end = End(origin, extent);
    const std::int64_t cutEnd = End(cutOrigin, cutExtent);
    if (origin < cutOrigin)
    {
        if (cutEnd >= end && cutOrigin < end)
            extent = static_cast<std::int32_t>(static_cast<std::int64_t>(cutOrigin) - origin);
    }
    else if (origin < cutEnd)
    {
        const std::int64_t shift = cutEnd - origin;
        origin = static_cast<std::int32_t>(cutEnd);
        extent = static_cast<std::int32_t>(std::max<std::int64_t>(extent - shift, 0));
    }
}

} // namespace

C2DRectangle C2DRectangle::FromCorners(const C2DPoint& first, const C2DPoint& last)
{
    return C2DRectangle(first.x, first.y,
                        static_cast<std::int32_t>(static_cast<std::int64_t>(last.x) - first.x + 1),
                        static_cast<std::int32_t>(static_cast<std::int64_t>(last.y) - first.y + 1));
}

void C2DRectangle::Normalize()
{
    if (width < 0)
    {
        x = static_cast<std::int32_t>(End(x, width));
        width = static_cast<std::int32_t>(-static_cast<std::int64_t>(width));
    }
    if (height < 0)
    {
        y = static_cast<std::int32_t>(End(y, height));
        height = static_cast<std::int32_t>(-static_cast<std::int64_t>(height));
    }
}

C2DRectangle C2DRectangle::Intersect(const C2DRectangle& other) const
{
    const std::int32_t left = std::max(x, other.x);
    const std::int32_t top = std::max(y, other.y);
    const std::int64_t right = std::min(End(x, width), End(other.x, other.width));
    const std::int64_t bottom = std::min(End(y, height), End(other.y, other.height));
    return C2DRectangle(left, top, static_cast<std::int32_t>(std::max<std::int64_t>(right - left, 0)),
                        static_cast<std::int32_t>(std::max<std::int64_t>(bottom - top, 0)));
}

void C2DRectangle::Subtract(const C2DRectangle& other)
{
    const bool spansHorizontally = other.x <= x && End(other.x, other.width) >= End(x, width);
    const bool spansVertically = other.y <= y && End(other.y, other.height) >= End(y, height);
    if (!spansHorizontally && spansVertically)
        CutAxis(x, width, other.x, other.width);
    else if (spansHorizontally)
        CutAxis(y, height, other.y, other.height);
    if (width < 0)
        width = 0;
    if (height < 0)
        height = 0;
}

} // namespace Corvel::Core
