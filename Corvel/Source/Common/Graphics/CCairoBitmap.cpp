/*
 * Presents a cairo surface through the bitmap interface and lends out its pixel memory for direct
 * access. Size, depth and pixel queries first ask whether it is an image surface and otherwise
 * give an empty answer, on which Clear and the pixel accessors rely to give up. Cairo may hold
 * pending drawing or cached pixels, so direct access is bracketed: flush before touching the
 * memory, mark dirty after writing it.
 */
#include "Graphics/CCairoBitmap.h"

#include "Graphics/CairoDrawSurfaceMaker.h"
#include "Graphics/TDIBPixelAccess.h"

#include <cstring>
#include <memory>
#include <new>

namespace Corvel::Graphics
{

namespace
{

// Marks the surface dirty after each write, so cairo rereads what the accessor wrote.
class CCairoPixelAccess : public IRGBPixelAccess
{
public:
    // Takes ownership of the inner accessor but only borrows the surface, so something else must
    // keep the surface alive while the accessor is in use.
    CCairoPixelAccess(IRGBPixelAccess* inner, cairo_surface_t* surface) : m_Inner(inner), m_Surface(surface) {}
    Core::CColor GetPixel(const Core::C2DPoint& point) const override { return m_Inner->GetPixel(point); }
    void SetPixel(const Core::C2DPoint& point, const Core::CColor& color) override
    {
        m_Inner->SetPixel(point, color);
        cairo_surface_mark_dirty_rectangle(m_Surface, point.x, point.y, 1, 1);
    }

private:
    std::unique_ptr<IRGBPixelAccess> m_Inner;
    cairo_surface_t* m_Surface;
};

} // namespace

CCairoBitmap::CCairoBitmap(cairo_surface_t* surface)
    : m_Surface(surface != nullptr ? cairo_surface_reference(surface) : nullptr)
{
}

CCairoBitmap::~CCairoBitmap()
{
    if (m_Surface != nullptr)
        cairo_surface_destroy(m_Surface);
}

bool CCairoBitmap::IsImage() const
{
    return m_Surface != nullptr && cairo_surface_get_type(m_Surface) == CAIRO_SURFACE_TYPE_IMAGE;
}

CGContextRef CCairoBitmap::GetNativeContext() const
{
    return nullptr;
}

Core::C2DSize CCairoBitmap::GetSize() const
{
    if (!IsImage())
        return {};
    return Core::C2DSize(cairo_image_surface_get_width(m_Surface), cairo_image_surface_get_height(m_Surface));
}

int CCairoBitmap::GetBitsPerPixel() const
{
    if (!IsImage())
        return 0;
    switch (cairo_image_surface_get_format(m_Surface))
    {
    case CAIRO_FORMAT_ARGB32:
    case CAIRO_FORMAT_RGB24: return 32; // four bytes a pixel either way
    case CAIRO_FORMAT_A8: return 8;
    case CAIRO_FORMAT_A1: return 1;
    default: return 0;
    }
}

const void* CCairoBitmap::GetPixels() const
{
    if (!IsImage())
        return nullptr;
    cairo_surface_flush(m_Surface);
    return cairo_image_surface_get_data(m_Surface);
}

void* CCairoBitmap::GetPixels()
{
    // The cast only lifts the const of the interface. Code that writes through this pointer must
    // mark the surface dirty itself, as Clear does.
    return const_cast<void*>(static_cast<const CCairoBitmap*>(this)->GetPixels());
}

IDrawSurface* CCairoBitmap::CreateDrawSurface() const
{
    if (m_Surface == nullptr)
        return nullptr;
    cairo_t* cairo = cairo_create(m_Surface);
    IDrawSurface* result = nullptr;
    // cairo_create reports failure through the status of the context it returns, so a null check
    // alone would miss it.
    if (cairo != nullptr && cairo_status(cairo) == CAIRO_STATUS_SUCCESS)
        result = MakeCairoDrawSurface(cairo);
    // Drops the reference from cairo_create on success as on failure, so a draw surface that keeps
    // the context needs a reference of its own.
    if (cairo != nullptr)
        cairo_destroy(cairo);
    return result;
}

IDrawSurface* CCairoBitmap::CreateDrawSurface()
{
    return static_cast<const CCairoBitmap*>(this)->CreateDrawSurface();
}

void CCairoBitmap::Clear()
{
    const int bits = GetBitsPerPixel();
    void* pixels = GetPixels();
    if (pixels == nullptr || (bits != 8 && bits != 32))
        return;
    // The stride covers row padding too: an A8 surface of 10 by 4 pixels with a stride of 12
    // clears 48 bytes, not 40.
    const std::size_t stride = static_cast<std::size_t>(cairo_image_surface_get_stride(m_Surface));
    std::memset(pixels, 0, stride * static_cast<std::size_t>(GetSize().height));
    cairo_surface_mark_dirty(m_Surface);
}

ISharedImage* CCairoBitmap::CreateImage()
{
    return nullptr;
}

IRGBPixelAccess* CCairoBitmap::CreatePixelAccess() const
{
    const int bits = GetBitsPerPixel();
    void* pixels = const_cast<void*>(GetPixels());
    if (pixels == nullptr || (bits != 8 && bits != 32))
        return nullptr;
    const Core::C2DSize size = GetSize();
    const int stride = cairo_image_surface_get_stride(m_Surface);
    IRGBPixelAccess* inner = nullptr;
    // The stride is passed in units of one pixel: a row of 40 bytes becomes 10 for 32-bit pixels
    // and stays 40 for 8-bit ones.
    if (bits == 32)
        inner = new (std::nothrow) TDIBPixelAccess<CDIB32BGRIterator>(pixels, size.width, size.height, stride / 4);
    else
        inner = new (std::nothrow) TDIBPixelAccess<CDIB8MonoIterator>(pixels, size.width, size.height, stride);
    if (inner == nullptr)
        return nullptr;
    auto* access = new (std::nothrow) CCairoPixelAccess(inner, m_Surface);
    if (access == nullptr)
        delete inner;
    return access;
}

IRGBPixelAccess* CCairoBitmap::CreatePixelAccess()
{
    return static_cast<const CCairoBitmap*>(this)->CreatePixelAccess();
}

} // namespace Corvel::Graphics
