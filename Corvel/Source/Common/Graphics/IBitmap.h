#pragma once

#include "Core/C2DSize.h"
#include "Platform/CoreGraphics/CGTypes.h"

namespace Corvel::Graphics
{

class IDrawSurface;
class ISharedImage;
class IRGBPixelAccess;

// A raster image with addressable pixel memory, laid out as PixelLayout.h describes for
// the bits per pixel it reports; rows run top-down. Surfaces and pixel accessors made from
// a bitmap belong to the caller and go before the bitmap; images keep the pixels alive.
class IBitmap
{
public:
    // The bitmap context that holds the pixels; null when empty or not backed by one.
    virtual CGContextRef GetNativeContext() const = 0;
    // In pixels; (0, 0) when empty.
    virtual Core::C2DSize GetSize() const = 0;
    // 0 when empty.
    virtual int GetBitsPerPixel() const = 0;
    // The first byte of the top row, or null without addressable pixels.
    virtual const void* GetPixels() const = 0;
    virtual void* GetPixels() = 0;
    // A new surface drawing into the pixels, or null.
    virtual IDrawSurface* CreateDrawSurface() const = 0;
    virtual IDrawSurface* CreateDrawSurface() = 0;
    // Zeroes row stride x height bytes; nothing without pixels or for an unknown depth.
    virtual void Clear() = 0;
    // A new image that shows the pixels and keeps them alive; null when none can be made.
    virtual ISharedImage* CreateImage() = 0;
    // Null without pixels or for a depth other than 8, 16, 24 or 32.
    virtual IRGBPixelAccess* CreatePixelAccess() const = 0;
    virtual IRGBPixelAccess* CreatePixelAccess() = 0;
    virtual ~IBitmap() = default;
};

} // namespace Corvel::Graphics
