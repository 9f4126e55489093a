#pragma once

#include "Core/C2DPoint.h"
#include "Core/C2DRectangle.h"
#include "Core/C2DSize.h"
#include "Core/CColor.h"
#include "Graphics/DrawSurfaceTypes.h"
#include "Graphics/Point.h"

// Drawing of common things on any surface, through the surface interface alone.
namespace Corvel::Graphics
{

class IBitmap;
class IDrawSurface;

// Components times 1/255 in single precision; opaque (SetRGB) when opacity >= 1. The
// fourth byte is not used.
void SetSurfaceColorFromBytes(IDrawSurface& surface, const Core::CColor& color, double opacity);

// Lines stay solid: the style is accepted and ignored.
void ApplyLineStyle(IDrawSurface& surface, int style);

void FillRectangle(IDrawSurface& surface, const Core::C2DRectangle& rectangle);

// With a line width of 1 the outline covers exactly the border pixels.
void StrokeRectangleInside(IDrawSurface& surface, const Core::C2DRectangle& rectangle);

// Between pixel centres; a horizontal line starts at the pixel's left edge.
void DrawLine(IDrawSurface& surface, const Core::C2DPoint& from, const Core::C2DPoint& to);
void DrawLine(IDrawSurface& surface, const Geometry::Point<double>& from, const Geometry::Point<double>& to);

// The part of the bitmap from source, size large, at destination.
void DrawBitmapPart(IDrawSurface& surface, const IBitmap& bitmap, const Core::C2DPoint& source,
                    const Core::C2DPoint& destination, const Core::C2DSize& size);

// The source rectangle of the bitmap stretched over the destination rectangle. kExtendPad
// keeps its edges opaque where the filter reaches beyond them.
void DrawBitmapScaled(IDrawSurface& surface, const IBitmap& bitmap, const Core::C2DRectangle& source,
                      const Core::C2DRectangle& destination, PatternFilter filter, double opacity,
                      PatternExtend extend = kExtendNone);

void ClipToRectangle(IDrawSurface& surface, const Core::C2DRectangle& rectangle);

// The clip becomes the previous clip minus the rectangle; leaves the fill rule at winding.
void ExcludeClipRectangle(IDrawSurface& surface, const Core::C2DRectangle& rectangle);

bool IsClipRectangleEmpty(IDrawSurface& surface);

} // namespace Corvel::Graphics
