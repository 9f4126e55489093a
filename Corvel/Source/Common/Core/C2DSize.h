#pragma once

#include <cstdint>

namespace Corvel::Core {

// Integer size of the GUI; a width or height of 0 or less covers nothing.
struct C2DSize
{
    std::int32_t width = 0;
    std::int32_t height = 0;

    C2DSize() = default;
    C2DSize(std::int32_t first, std::int32_t second)
        : width(first), height(second)
    {
    }

    bool operator==(const C2DSize& other) const { return width == other.width && height == other.height; }
    bool operator!=(const C2DSize& other) const { return !(*this == other); }

    C2DSize& operator+=(const C2DSize& other)
    {
        width += other.width;
        height += other.height;
        return *this;
    }
    C2DSize operator-() const { return C2DSize(-width, -height); }

    // Accessors serve the wrappers that expose one field through member pointers.
    std::int32_t GetWidth() const { return width; }
    std::int32_t GetHeight() const { return height; }
    void SetWidth(std::int32_t value) { width = value; }
    void SetHeight(std::int32_t value) { height = value; }
};

} // namespace Corvel::Core
