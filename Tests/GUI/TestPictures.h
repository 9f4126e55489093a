#pragma once
// Where the GUI tests save the pictures they make, and how they read and compare pixels of
// cairo image surfaces.
#include <algorithm>
#include <cairo.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace Corvel::Test {

// In $CORVEL_TEST_TMP (made when missing), else /tmp.
inline std::string PicturePath(const char* name)
{
    const std::string folder = std::getenv("CORVEL_TEST_TMP") ? std::getenv("CORVEL_TEST_TMP") : "/tmp";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder + "/" + name;
}

// The pixel's colour as 0xRRGGBB.
inline std::uint32_t PixelAt(cairo_surface_t* surface, int x, int y)
{
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::uint32_t value;
    std::memcpy(&value, data + y * cairo_image_surface_get_stride(surface) + x * 4, 4);
    return value & 0xFFFFFF;
}

inline int LargestChannelDifference(std::uint32_t a, std::uint32_t b)
{
    int largest = 0;
    for (int shift : {0, 8, 16})
        largest = std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return largest;
}

} // namespace Corvel::Test
