#pragma once
// Drawing a drawer into a fresh 32-bit bitmap and reading its premultiplied pixels back.
#include <cairo.h>
#include <cstdint>
#include <memory>
#include <string>

#include "Graphics/CBitmap.h"
#include "Graphics/I2DDrawer.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/PixelLayout.h"
#include "Tests/GUI/TestPictures.h"

namespace Corvel::Test
{

inline std::unique_ptr<Graphics::CDIBBitmap> DrawToBitmap(Graphics::I2DDrawer& drawer, Core::C2DSize size)
{
    auto bitmap = std::make_unique<Graphics::CDIBBitmap>(size, 32);
    bitmap->Clear();
    std::unique_ptr<Graphics::IDrawSurface> surface(bitmap->CreateDrawSurface());
    if (surface)
        drawer.Draw(*surface);
    return bitmap;
}

// Alpha in the top byte, then red, green and blue, as stored.
inline std::uint32_t PixelWord(const Graphics::IBitmap& bitmap, int x, int y)
{
    const auto* bytes = static_cast<const unsigned char*>(bitmap.GetPixels());
    const std::int64_t stride = Graphics::GetPixelRowStride(32, bitmap.GetSize().width);
    return reinterpret_cast<const std::uint32_t*>(bytes + y * stride)[x];
}

inline int Alpha(std::uint32_t word)
{
    return static_cast<int>(word >> 24);
}
inline int Red(std::uint32_t word)
{
    return static_cast<int>((word >> 16) & 0xFF);
}
inline int Green(std::uint32_t word)
{
    return static_cast<int>((word >> 8) & 0xFF);
}
inline int Blue(std::uint32_t word)
{
    return static_cast<int>(word & 0xFF);
}

// Every pixel transparent black.
inline bool IsBlank(const Graphics::IBitmap& bitmap)
{
    const Core::C2DSize size = bitmap.GetSize();
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            if (PixelWord(bitmap, x, y) != 0)
                return false;
    return true;
}

// For looking at what a test drew.
inline void SavePicture(Graphics::IBitmap& bitmap, const char* name)
{
    const Core::C2DSize size = bitmap.GetSize();
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(bitmap.GetPixels()), CAIRO_FORMAT_ARGB32, size.width, size.height,
        static_cast<int>(Graphics::GetPixelRowStride(32, size.width)));
    cairo_surface_write_to_png(surface, PicturePath(name).c_str());
    cairo_surface_destroy(surface);
}

} // namespace Corvel::Test
