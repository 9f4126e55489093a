#pragma once

#include "Core/C2DPoint.h"
#include "Core/C2DRectangle.h"

namespace Corvel::Graphics
{

class IDrawSurface;
class ISharedImageResource;

// Draws the resource with its top-left corner at the destination. Below an opacity of 1
// the resource is asked to apply it and nothing is drawn when it cannot.
void DrawResourceAt(ISharedImageResource& resource, IDrawSurface& surface, const Core::C2DPoint& destination,
                    double opacity);

// Draws the part (x, y, w, h) of the resource with the part's corner at the destination;
// the same opacity rule.
void DrawResourcePart(ISharedImageResource& resource, IDrawSurface& surface, double x, double y, double w,
                      double h, double destinationX, double destinationY, double opacity);
void DrawResourcePart(ISharedImageResource& resource, IDrawSurface& surface, const Core::C2DRectangle& part,
                      const Core::C2DPoint& destination, double opacity);

} // namespace Corvel::Graphics
