#include "Graphics/CairoDrawSurfaceMaker.h"

#include "Graphics/CairoDrawSurface.h"

#include <atomic>

namespace Corvel::Graphics
{

namespace
{
// Named here, where every bitmap's surface is made, so that a program that draws into
// bitmaps links the cairo drawing surface whether or not it names it itself.
std::atomic<CairoDrawSurfaceMaker> g_Maker{&NewCairoDrawSurface};
}

CairoDrawSurfaceMaker SetCairoDrawSurfaceMaker(CairoDrawSurfaceMaker maker)
{
    return g_Maker.exchange(maker);
}

IDrawSurface* MakeCairoDrawSurface(cairo_t* context)
{
    const CairoDrawSurfaceMaker maker = g_Maker.load();
    return maker != nullptr && context != nullptr ? maker(context) : nullptr;
}

} // namespace Corvel::Graphics
