#pragma once

#include "Graphics/CairoDrawSurface.h"
#include "Graphics/IAdaptedDrawSurface.h"

namespace Corvel::Graphics
{

// A drawing surface over a native context, which it remembers without retaining.
class CAdaptedCairoSurface : public IAdaptedDrawSurface, public CairoDrawSurface
{
public:
    CAdaptedCairoSurface(cairo_t* cairo, CGContextRef nativeContext)
        : CairoDrawSurface(cairo), m_NativeContext(nativeContext)
    {
    }
    ~CAdaptedCairoSurface() override { DetachNativeContext(); }

    CGContextRef DetachNativeContext() override;
    // Native drawing starts from the native state saved when the cairo context was made.
    void BeginNativeDrawing() override;

private:
    CGContextRef m_NativeContext;
    bool m_Attached = true;
};

} // namespace Corvel::Graphics
