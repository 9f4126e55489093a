/*
 * Wraps a CGImage in a counted record, through which the handle, size and depth queries go.
 * Sharing makes a new object over the same record instead of copying the image.
 */
#include "Graphics/CImage.h"

#include "Graphics/CoreGraphicsHelpers.h"
#include "Platform/CoreGraphics/CoreGraphics.h"

#include <new>

namespace Corvel::Graphics
{

CImage::CImage(CGImageRef image) : m_Record(CSharedHandle::Make(image, ReleaseImageHandle))
{
    // Without a record nothing else would give back the reference taken over from the caller.
    if (m_Record == nullptr)
        CGImageRelease(image);
}

CImage::~CImage()
{
    ReleaseSharedHandle(m_Record);
}

CGImageRef CImage::GetNativeImage() const
{
    return m_Record != nullptr ? static_cast<CGImageRef>(m_Record->GetHandle()) : nullptr;
}

CGImageRef CImage::GetNativeImage()
{
    return static_cast<const CImage*>(this)->GetNativeImage();
}

Core::C2DSize CImage::GetSize() const
{
    return GetImageSize(GetNativeImage());
}

int CImage::GetBitsPerPixel() const
{
    return GetImageBitsPerPixel(GetNativeImage());
}

ISharedImage* CSharedImage::Share() const
{
    CSharedHandle* record = GetRecord();
    if (record == nullptr)
        return nullptr;
    // The new object's share is counted before the object exists, because its destructor will give
    // one back; if the allocation fails, the share is returned by hand.
    record->AddShare();
    auto* share = new (std::nothrow) CSharedImage(record);
    if (share == nullptr)
        ReleaseSharedHandle(record);
    return share;
}

ISharedImage* CSharedImage::Share()
{
    return static_cast<const CSharedImage*>(this)->Share();
}

int CSharedImage::GetRefCount() const
{
    return GetRecord() != nullptr ? GetRecord()->GetCount() : 0;
}

} // namespace Corvel::Graphics
