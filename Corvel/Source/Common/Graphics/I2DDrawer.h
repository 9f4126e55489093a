#pragma once

#include "Core/C2DPoint.h"

namespace Corvel::Graphics
{

class IDrawSurface;

class I2DDrawer
{
public:
    // Draws with the top-left corner at the surface's current origin.
    virtual void Draw(IDrawSurface& surface) = 0;
    // The point, in the drawable's own coordinates, is solid (mouse-sensitive).
    virtual bool HitTest(const Core::C2DPoint& point) = 0;
    // True when the drawable applies the opacity itself; false asks the caller to.
    virtual bool SetOpacity(double opacity) = 0;
    virtual ~I2DDrawer() = default;
};

} // namespace Corvel::Graphics
