#include "Graphics/CairoDrawSurfaceMaker.h"

#include <atomic>

namespace Corvel::Graphics
{

namespace
{
std::atomic<CairoDrawSurfaceMaker> g_Maker{nullptr};
}

void SetCairoDrawSurfaceMaker(CairoDrawSurfaceMaker maker)
{
    g_Maker.store(maker);
}

IDrawSurface* MakeCairoDrawSurface(cairo_t* context)
{
    const CairoDrawSurfaceMaker maker = g_Maker.load();
    return maker != nullptr && context != nullptr ? maker(context) : nullptr;
}

} // namespace Corvel::Graphics
