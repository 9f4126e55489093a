#pragma once

#include "Graphics/SVGImageData.h"
#include "Platform/CoreGraphics/CGTypes.h"

namespace Corvel::Graphics
{

class IConstSVGImage;
class IDrawPattern;
class IDrawSurface;

// Draws every visible shape in the picture's coordinates; null draws nothing. The fill
// rule, line width and source stay as the last shape set them.
void DrawSVGImageData(const SVGImageData* image, IDrawSurface& surface);
// Makes the paint the surface's source; a gradient's pattern is returned for the caller
// to delete after drawing, a colour or no paint gives null.
IDrawPattern* ApplySVGPaint(IDrawSurface& surface, const SVGPaintData& paint, double opacity);
// A new top-down 32-bit bitmap context of the picture at the scale, owned by the caller,
// or null (transparency then true): for a size below one pixel or beyond the picture
// limits. The flag tells whether any pixel has alpha below 255.
// Whether any pixel of a 32-bit context has alpha below 255; true without pixels.
bool HasTransparentPixels(CGContextRef context);
CGContextRef RenderSVGFileToBitmap(const char* path, bool* hasTransparency, double scale);
CGContextRef RenderSVGImageToBitmap(const IConstSVGImage& image, bool* hasTransparency, double scale);

} // namespace Corvel::Graphics
