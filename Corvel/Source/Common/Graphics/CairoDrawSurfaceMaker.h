#pragma once

#include <cairo.h>

namespace Corvel::Graphics
{

class IDrawSurface;

// Bitmaps hand out drawing surfaces over a cairo context on their pixels; the cairo
// drawing surface installs how such a surface is made when it is loaded. The maker takes
// its own reference to the context.
using CairoDrawSurfaceMaker = IDrawSurface* (*)(cairo_t* context);

void SetCairoDrawSurfaceMaker(CairoDrawSurfaceMaker maker);
// Null without a maker or when it makes none.
IDrawSurface* MakeCairoDrawSurface(cairo_t* context);

} // namespace Corvel::Graphics
