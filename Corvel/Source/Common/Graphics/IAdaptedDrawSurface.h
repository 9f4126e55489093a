#pragma once

#include "Graphics/IDrawSurface.h"
#include "Platform/CoreGraphics/CGTypes.h"

namespace Corvel::Graphics
{

// A surface made over a native graphics context.
class IAdaptedDrawSurface : public IDrawSurface
{
public:
    // Ends native drawing, releases the drawing context and returns the native context it
    // was made over; afterwards the surface draws nothing and a second call gives null.
    virtual CGContextRef DetachNativeContext() = 0;
};

} // namespace Corvel::Graphics
