#pragma once

#include "AppEngine/SkinUI/CGUISkinWidget.h"
#include "Graphics/CairoDrawSurface.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>

namespace Corvel::Bench
{

// The skin root's whole picture, as the first frame of an opened view draws it.
inline void DrawSkinFirstFrame(AppEngine::CGUISkinWidget& widget)
{
    const Core::C2DSize size = widget.GetRootLightWidget()->GetSize();
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height);
    cairo_t* cairo = cairo_create(image);
    {
        std::unique_ptr<Graphics::IDrawSurface> surface(Graphics::NewCairoDrawSurface(cairo));
        widget.GetRootLightWidget()->GetRecursiveGraphics()->Draw(*surface);
    }
    cairo_surface_flush(image);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(image));
    cairo_destroy(cairo);
    cairo_surface_destroy(image);
}

} // namespace Corvel::Bench
