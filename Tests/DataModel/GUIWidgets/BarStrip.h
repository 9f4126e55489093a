#pragma once
// A film strip drawn with plain cairo: frame k of a vertical strip is a white bar k pixels
// long on transparent black, so the frame shown can be read back from the pixels.
#include <cairo.h>

#include "Graphics/CBitmap.h"
#include "Graphics/CSharedBitmapResource.h"
#include "Graphics/PixelLayout.h"

namespace Corvel::Test
{

inline void DrawBar(cairo_t* cr, int frame, int frameHeight)
{
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, 0, frame * frameHeight, frame, frameHeight);
    cairo_fill(cr);
}

// The strip's resource (owned by the caller or a catalog).
inline Graphics::CSharedBitmapResource* MakeBarStrip(int frames, int width, int frameHeight)
{
    auto* bitmap = new Graphics::CDIBBitmap(Core::C2DSize(width, frames * frameHeight), 32);
    bitmap->Clear();
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(bitmap->GetPixels()), CAIRO_FORMAT_ARGB32, width, frames * frameHeight,
        static_cast<int>(Graphics::GetPixelRowStride(32, width)));
    cairo_t* cr = cairo_create(surface);
    for (int frame = 0; frame < frames; ++frame)
        DrawBar(cr, frame, frameHeight);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return new Graphics::CSharedBitmapResource(bitmap, false, 1.0, 1.0, true, nullptr, "bars");
}

} // namespace Corvel::Test
