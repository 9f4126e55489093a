#include "Graphics/CBitmap.h"

#include "Graphics/CImage.h"
#include "Graphics/CairoDrawSurfaceMaker.h"
#include "Graphics/CoreGraphicsHelpers.h"
#include "Graphics/PixelLayout.h"
#include "Graphics/TDIBPixelAccess.h"
#include "Platform/CoreGraphics/CoreGraphics.h"

#include <cstring>
#include <new>

namespace Corvel::Graphics
{

CBitmap::CBitmap(CGContextRef context)
{
    ConstructBase(context);
}

CBitmap::CBitmap(CSharedHandle* record) : m_Record(record) {}

void CBitmap::ConstructBase(CGContextRef context)
{
    // The caller's reference passes to the record: no retain here.
    m_Record = CSharedHandle::Make(context, ReleaseContextHandle);
    if (m_Record == nullptr)
        CGContextRelease(context);
}

CBitmap::~CBitmap()
{
    ReleaseSharedHandle(m_Record);
}

void CBitmap::SetContext(CGContextRef context)
{
    CSharedHandle* previous = m_Record;
    ConstructBase(context);
    ReleaseSharedHandle(previous);
}

CGContextRef CBitmap::GetNativeContext() const
{
    return m_Record != nullptr ? static_cast<CGContextRef>(m_Record->GetHandle()) : nullptr;
}

Core::C2DSize CBitmap::GetSize() const
{
    return GetBitmapContextSize(GetNativeContext());
}

int CBitmap::GetBitsPerPixel() const
{
    return GetBitmapContextBitsPerPixel(GetNativeContext());
}

const void* CBitmap::GetPixels() const
{
    return GetBitmapContextData(GetNativeContext());
}

void* CBitmap::GetPixels()
{
    return GetBitmapContextData(GetNativeContext());
}

IDrawSurface* CBitmap::CreateDrawSurface() const
{
    CGContextRef context = GetNativeContext();
    if (context == nullptr)
        return nullptr;
    cairo_surface_t* surface = CGBitmapContextCreateCairoSurface(context);
    if (surface == nullptr)
        return nullptr;
    cairo_t* cairo = cairo_create(surface);
    cairo_surface_destroy(surface);
    IDrawSurface* result = nullptr;
    if (cairo_status(cairo) == CAIRO_STATUS_SUCCESS)
        result = MakeCairoDrawSurface(cairo);
    cairo_destroy(cairo);
    return result;
}

IDrawSurface* CBitmap::CreateDrawSurface()
{
    return static_cast<const CBitmap*>(this)->CreateDrawSurface();
}

void CBitmap::Clear()
{
    void* pixels = GetPixels();
    const Core::C2DSize size = GetSize();
    const std::int64_t stride = GetPixelRowStride(GetBitsPerPixel(), size.width);
    if (pixels != nullptr && stride > 0 && size.height > 0)
        std::memset(pixels, 0, static_cast<std::size_t>(stride) * static_cast<std::size_t>(size.height));
}

ISharedImage* CBitmap::CreateImage()
{
    CGImageRef image = CreateImageFromSharedBitmapData(m_Record);
    return new (std::nothrow) CSharedImage(image);
}

IRGBPixelAccess* CBitmap::CreatePixelAccess() const
{
    const Core::C2DSize size = GetSize();
    return NewPixelAccessForDepth(GetBitsPerPixel(), const_cast<void*>(GetPixels()), size.width, size.height);
}

IRGBPixelAccess* CBitmap::CreatePixelAccess()
{
    return static_cast<const CBitmap*>(this)->CreatePixelAccess();
}

CSharedBitmap::CSharedBitmap(CGContextRef context) : CBitmap(context) {}

CSharedBitmap::CSharedBitmap(CSharedHandle* record) : CBitmap(record) {}

ISharedBitmap* CSharedBitmap::Share() const
{
    CSharedHandle* record = GetRecord();
    if (record == nullptr)
        return nullptr;
    record->AddShare();
    auto* share = new (std::nothrow) CSharedBitmap(record);
    if (share == nullptr)
        ReleaseSharedHandle(record);
    return share;
}

ISharedBitmap* CSharedBitmap::Share()
{
    return static_cast<const CSharedBitmap*>(this)->Share();
}

int CSharedBitmap::GetRefCount() const
{
    return GetRecord() != nullptr ? GetRecord()->GetCount() : 0;
}

CDIBBitmap::CDIBBitmap(const Core::C2DSize& size, int depth)
    : CSharedBitmap(CreateTopDownBitmapContext(size, depth)), m_BitsPerPixel(depth)
{
}

int CDIBBitmap::GetBitsPerPixel() const
{
    if (GetNativeContext() != nullptr)
        m_BitsPerPixel = CBitmap::GetBitsPerPixel();
    return m_BitsPerPixel;
}

void CDIBBitmap::SetSize(const Core::C2DSize& size)
{
    if (size == GetSize())
        return;
    if (size.width > 0 && size.height > 0)
        SetContext(CreateTopDownBitmapContext(size, GetBitsPerPixel()));
    else
        SetContext(nullptr);
}

CBitmapAdapter::CBitmapAdapter(CGContextRef context) : CBitmap(context) {}

CGContextRef CBitmapAdapter::Detach()
{
    CSharedHandle* record = GetRecord();
    if (record == nullptr)
        return nullptr;
    auto context = static_cast<CGContextRef>(record->GetHandle());
    record->ClearHandle();
    return context;
}

void CBitmapAdapter::DisownContext()
{
    if (GetRecord() != nullptr)
        GetRecord()->Disown();
}

} // namespace Corvel::Graphics
