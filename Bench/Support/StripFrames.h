#pragma once
// What the knob benchmarks share: the one update a window makes of the areas a step left
// dirty, the yardstick's painting of one frame of a vertical strip into window pixels, and
// the pixels of an area, to compare both sides.
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Core/C2DRectangle.h"
#include "Graphics/CBitmap.h"

namespace Corvel::Bench
{

// The smallest rectangle holding every area; the areas must not be empty.
inline Core::C2DRectangle BoundsOf(const std::vector<Core::C2DRectangle>& areas)
{
    Core::C2DRectangle bounds = areas.front();
    for (const Core::C2DRectangle& more : areas)
    {
        const int right = std::max(bounds.x + bounds.width, more.x + more.width);
        const int bottom = std::max(bounds.y + bounds.height, more.y + more.height);
        bounds.x = std::min(bounds.x, more.x);
        bounds.y = std::min(bounds.y, more.y);
        bounds.width = right - bounds.x;
        bounds.height = bottom - bounds.y;
    }
    return bounds;
}

// Paints frame `frame` of a strip of `side` x `side` frames into `at` of a 32-bit window.
inline void PaintStripFrame(Graphics::CDIBBitmap& window, Core::C2DSize windowSize, cairo_surface_t* strip,
                            const Core::C2DRectangle& at, int frame, int side)
{
    cairo_surface_t* target = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(window.GetPixels()), CAIRO_FORMAT_ARGB32, windowSize.width, windowSize.height,
        cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, windowSize.width));
    cairo_t* cr = cairo_create(target);
    cairo_rectangle(cr, at.x, at.y, side, side);
    cairo_clip(cr);
    cairo_set_source_surface(cr, strip, at.x, at.y - frame * side);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(target);
}

// Clears `at` of a 32-bit window of that size to transparent black.
inline void ClearArea(Graphics::CDIBBitmap& window, Core::C2DSize windowSize, const Core::C2DRectangle& at)
{
    auto* pixels = static_cast<unsigned char*>(window.GetPixels());
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, windowSize.width);
    for (int y = 0; y < at.height; ++y)
        std::memset(pixels + static_cast<std::size_t>(at.y + y) * static_cast<std::size_t>(stride) +
                        4 * static_cast<std::size_t>(at.x),
                    0, 4 * static_cast<std::size_t>(at.width));
}

// The 32-bit pixels of `at` in a window of that size, row after row: what a step left there.
inline std::vector<std::uint32_t> PixelsIn(Graphics::CDIBBitmap& window, Core::C2DSize windowSize,
                                           const Core::C2DRectangle& at)
{
    const auto* pixels = static_cast<const unsigned char*>(window.GetPixels());
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, windowSize.width);
    std::vector<std::uint32_t> inside(static_cast<std::size_t>(at.width) * static_cast<std::size_t>(at.height));
    for (int y = 0; y < at.height; ++y)
        std::memcpy(inside.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(at.width),
                    pixels + static_cast<std::size_t>(at.y + y) * static_cast<std::size_t>(stride) +
                        4 * static_cast<std::size_t>(at.x),
                    4 * static_cast<std::size_t>(at.width));
    return inside;
}

} // namespace Corvel::Bench
