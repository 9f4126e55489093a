#pragma once

#include <cstdint>

namespace Corvel::Core {

// Integer point of the GUI (origin top-left, y downwards).
struct C2DPoint
{
    std::int32_t x = 0;
    std::int32_t y = 0;

    C2DPoint() = default;
    C2DPoint(std::int32_t first, std::int32_t second)
        : x(first), y(second)
    {
    }

    bool operator==(const C2DPoint& other) const { return x == other.x && y == other.y; }
    bool operator!=(const C2DPoint& other) const { return !(*this == other); }

    C2DPoint& operator+=(const C2DPoint& other)
    {
        x += other.x;
        y += other.y;
        return *this;
    }
    C2DPoint operator+(const C2DPoint& other) const { return C2DPoint(x + other.x, y + other.y); }
    C2DPoint operator-() const { return C2DPoint(-x, -y); }

    // Accessors serve the wrappers that expose one field through member pointers.
    std::int32_t GetX() const { return x; }
    std::int32_t GetY() const { return y; }
    void SetX(std::int32_t value) { x = value; }
    void SetY(std::int32_t value) { y = value; }
};

} // namespace Corvel::Core
