/*
 * Draws an I2DDrawer into a bitmap that the caller owns, takes single colour channels out of pixel
 * values, tests a bitmap for blankness and writes one out as a PNG through cairo.
 */
#pragma once
// Drawers drawn into fresh 32-bit bitmaps, the channels of their premultiplied pixels
// (read with PixelAt), and the pictures saved for looking at.
#include <cairo.h>
#include <cstdint>
#include <memory>

#include "Tests/GUI/LightWidgetFakes.h"
#include "Tests/GUI/TestPictures.h"

namespace Corvel::Test
{

inline std::unique_ptr<Graphics::CDIBBitmap> DrawToBitmap(Graphics::I2DDrawer& drawer, Core::C2DSize size)
{
    return std::unique_ptr<Graphics::CDIBBitmap>(DrawIntoBitmap(drawer, size));
}

// For 0x80402010 the shift and mask give 0x40, so 64; the value is already scaled by alpha.
inline int Red(std::uint32_t pixel)
{
    return static_cast<int>((pixel >> 16) & 0xFF);
}
inline int Green(std::uint32_t pixel)
{
    return static_cast<int>((pixel >> 8) & 0xFF);
}
inline int Blue(std::uint32_t pixel)
{
    return static_cast<int>(pixel & 0xFF);
}

// Every pixel transparent black.
inline bool IsBlank(const Graphics::IBitmap& bitmap)
{
    const Core::C2DSize size = bitmap.GetSize();
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            if (PixelAt(bitmap, x, y) != 0)
                return false;
    return true;
}

inline void SavePicture(Graphics::IBitmap& bitmap, const char* name)
{
    const Core::C2DSize size = bitmap.GetSize();
    // Cairo works on the bitmap's own pixels without copying them, so the stride must match the
    // bitmap's rows and the bitmap must outlive the surface.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(bitmap.GetPixels()), CAIRO_FORMAT_ARGB32, size.width, size.height,
        static_cast<int>(Graphics::GetPixelRowStride(32, size.width)));
    cairo_surface_write_to_png(surface, PicturePath(name).c_str());
    cairo_surface_destroy(surface);
}

} // namespace Corvel::Test
