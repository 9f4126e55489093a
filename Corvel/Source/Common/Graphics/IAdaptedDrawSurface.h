#pragma once

#include "Graphics/IDrawSurface.h"
#include "Platform/CoreGraphics/CGTypes.h"

namespace Corvel::Graphics
{

// A surface made over a native graphics context. The surface is a virtual base so that
// an implementation can share one surface class with the plain surfaces.
class IAdaptedDrawSurface : public virtual IDrawSurface
{
public:
    // Ends native drawing, releases the drawing context and returns the native context it
    // was made over; afterwards the surface draws nothing and a second call gives null.
    virtual CGContextRef DetachNativeContext() = 0;
};

} // namespace Corvel::Graphics
