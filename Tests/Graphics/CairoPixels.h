#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace CorvelTest
{

// The pixel of a 32-bit image surface as cairo stores it (premultiplied ARGB).
inline std::uint32_t PixelAt(cairo_surface_t* surface, int x, int y)
{
    cairo_surface_flush(surface);
    const unsigned char* row = cairo_image_surface_get_data(surface) +
                               static_cast<std::size_t>(y) * cairo_image_surface_get_stride(surface);
    std::uint32_t value;
    std::memcpy(&value, row + 4 * x, 4);
    return value;
}

} // namespace CorvelTest
