#pragma once

#include "Platform/CoreGraphics/CGTypes.h"

#include <cairo.h>

namespace Corvel::Graphics
{

class IAdaptedDrawSurface;
class IBitmap;

// A surface over a native bitmap context whose transform holds the view's scale; width
// and height are the view's, in its units (negative: from the native clip box). Null for
// a null context or when no cairo context can be made.
IAdaptedDrawSurface* CreateAdaptedDrawSurface(CGContextRef nativeContext, int width, int height);
// The cairo context that draws into a native bitmap context: the native transform's scale
// becomes the surface's device scale (and is taken out of the native transform, which then
// works in pixels), its translation the device offset. The native state is saved after the
// rescale; the adapted surface restores it when it lets the context go. Owned by the
// caller; null on failure.
cairo_t* CreateCairoContextForCGContext(CGContextRef nativeContext, int width, int height);
// A new cairo surface showing the bitmap, for painting; null when it cannot be converted.
// The target is accepted for the platform's sake and not needed here.
cairo_surface_t* CreateCairoSurfaceForBitmap(const IBitmap& bitmap, cairo_surface_t* target);
// The native context a surface draws into, or null.
CGContextRef GetCGContextOfSurface(cairo_surface_t* surface);
CGContextRef GetCGContextOfCairoContext(cairo_t* cairo);
CGColorSpaceRef GetTargetColorSpace(cairo_surface_t* surface);
// Kept on the surface without a reference.
void SetSurfaceColorSpace(cairo_surface_t* surface, CGColorSpaceRef colorSpace);
// A new bitmap viewing an image surface: over its native context (never released by the
// bitmap) when it has one with pixels, else over the surface itself. Null for other kinds.
IBitmap* CreateBitmapForCairoSurface(cairo_surface_t* surface);
IBitmap* CreateBitmapForCairoContext(cairo_t* cairo);
bool SaveBitmapAsPNG(const IBitmap& bitmap, const char* path);
// True: once the cairo transform is applied, the native context includes the device scale.
bool IsNativeScaleApplied(cairo_t* cairo, CGContextRef nativeContext);
void ApplyCairoTransformToCGContext(cairo_t* cairo, CGContextRef nativeContext);
void ApplyCairoClipToCGContext(cairo_t* cairo, CGContextRef nativeContext);

} // namespace Corvel::Graphics
