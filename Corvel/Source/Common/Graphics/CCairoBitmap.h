#pragma once

#include "Graphics/IBitmap.h"

#include <cairo.h>

namespace Corvel::Graphics
{

// A cairo image surface seen as a bitmap. RGB24 keeps 4 bytes a pixel and reports 32;
// RGB16_565 and RGB30 fit no layout of our pixel memory and report 0, as do unknown
// formats. Rows follow the surface's own stride.
class CCairoBitmap : public IBitmap
{
public:
    // References the surface.
    explicit CCairoBitmap(cairo_surface_t* surface);
    ~CCairoBitmap() override;
    CCairoBitmap(const CCairoBitmap&) = delete;
    CCairoBitmap& operator=(const CCairoBitmap&) = delete;

    CGContextRef GetNativeContext() const override;
    Core::C2DSize GetSize() const override;
    int GetBitsPerPixel() const override;
    // Flushes pending drawing first.
    const void* GetPixels() const override;
    void* GetPixels() override;
    IDrawSurface* CreateDrawSurface() const override;
    IDrawSurface* CreateDrawSurface() override;
    void Clear() override;
    ISharedImage* CreateImage() override;
    // Writes through the accessor mark the surface dirty.
    IRGBPixelAccess* CreatePixelAccess() const override;
    IRGBPixelAccess* CreatePixelAccess() override;

private:
    bool IsImage() const;

    cairo_surface_t* m_Surface;
};

} // namespace Corvel::Graphics
