#pragma once

#include <cstdint>

namespace Corvel::Core {

// Integer displacement (an offset, as opposed to a position).
struct C2DVector
{
    std::int32_t x = 0;
    std::int32_t y = 0;

    C2DVector() = default;
    C2DVector(std::int32_t first, std::int32_t second)
        : x(first), y(second)
    {
    }

    bool operator==(const C2DVector& other) const { return x == other.x && y == other.y; }
    bool operator!=(const C2DVector& other) const { return !(*this == other); }

    C2DVector& operator+=(const C2DVector& other)
    {
        x += other.x;
        y += other.y;
        return *this;
    }
    C2DVector operator-() const { return C2DVector(-x, -y); }

    // Accessors serve the wrappers that expose one field through member pointers.
    std::int32_t GetX() const { return x; }
    std::int32_t GetY() const { return y; }
    void SetX(std::int32_t value) { x = value; }
    void SetY(std::int32_t value) { y = value; }
};

} // namespace Corvel::Core
