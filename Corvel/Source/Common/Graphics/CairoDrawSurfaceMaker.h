#pragma once

#include <cairo.h>

namespace Corvel::Graphics
{

class IDrawSurface;

// Bitmaps hand out drawing surfaces over a cairo context on their pixels, made by the cairo
// drawing surface unless another maker is installed. The maker takes its own reference to
// the context.
using CairoDrawSurfaceMaker = IDrawSurface* (*)(cairo_t* context);

// Installs a maker (null: bitmaps make no surfaces) and gives back the one it replaced, so
// that whoever installs one for a while can put the previous one back.
CairoDrawSurfaceMaker SetCairoDrawSurfaceMaker(CairoDrawSurfaceMaker maker);
// Null without a maker or when it makes none.
IDrawSurface* MakeCairoDrawSurface(cairo_t* context);

} // namespace Corvel::Graphics
