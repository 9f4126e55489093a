#pragma once

#include "Core/C2DRectangle.h"
#include "DataModel/TIArgEventProvider.h"
#include "Graphics/I2DDrawer.h"
#include "Graphics/I2DSize.h"

namespace Corvel::Graphics
{

using CRedrawEvent = Core::TIArgEventProvider<const Core::C2DRectangle&>;

// Something drawable with a size.
class I2DGraphics : public I2DDrawer, public virtual I2DSize
{
public:
    // Listeners receive the rectangle to redraw in the drawable's own coordinates.
    virtual CRedrawEvent& GetRedrawEvent() = 0;
    // True when the drawable may leave parts of its rectangle uncovered.
    virtual bool IsTransparent() = 0;
    // Removes the drawable's rectangle (at origin, within area) from the surface's clip
    // when it covers it completely.
    virtual void ExcludeFromClip(IDrawSurface& surface, const Core::C2DPoint& origin,
                                 const Core::C2DRectangle& area) = 0;
    virtual void SetScaleFactor(double scale) = 0;
};

} // namespace Corvel::Graphics
