#pragma once
// A light widget tree's drawing into a fresh transparent image, read at one point.
#include "GUI/ILightWidget.h"
#include "Graphics/CairoDrawSurface.h"
#include "Graphics/I2DGraphics.h"

#include <cairo.h>

#include <cstdint>
#include <memory>

namespace Corvel::Test {

// The pixel at (x, y) as 0xAARRGGBB, premultiplied.
inline std::uint32_t DrawnPixel(GUI::ILightWidget& widget, int width, int height, int x, int y)
{
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cairo = cairo_create(image);
    {
        std::unique_ptr<Graphics::IDrawSurface> surface(Graphics::NewCairoDrawSurface(cairo));
        widget.GetRecursiveGraphics()->Draw(*surface);
    }
    cairo_surface_flush(image);
    const auto* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
    const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(row)[x];
    cairo_destroy(cairo);
    cairo_surface_destroy(image);
    return pixel;
}

} // namespace Corvel::Test
