#pragma once

#include "Core/CEventProvider.h"
#include "Graphics/ISharedBitmap.h"

namespace Corvel::Graphics
{

// A share of another cache's bitmap: all shares of one proxy hold the wrapped share
// together, and the last one gives it back. The count is plain: shares are made and
// dropped under a manager's lock or on their owner's thread.
class CSharedBitmapProxy : public ISharedBitmap
{
public:
    // Takes ownership of the wrapped share (not null).
    explicit CSharedBitmapProxy(ISharedBitmap* wrapped);
    ~CSharedBitmapProxy() override;
    CSharedBitmapProxy(const CSharedBitmapProxy&) = delete;
    CSharedBitmapProxy& operator=(const CSharedBitmapProxy&) = delete;

    CGContextRef GetNativeContext() const override;
    Core::C2DSize GetSize() const override;
    int GetBitsPerPixel() const override;
    const void* GetPixels() const override;
    void* GetPixels() override;
    IDrawSurface* CreateDrawSurface() const override;
    IDrawSurface* CreateDrawSurface() override;
    void Clear() override;
    ISharedImage* CreateImage() override;
    IRGBPixelAccess* CreatePixelAccess() const override;
    IRGBPixelAccess* CreatePixelAccess() override;

    ISharedBitmap* Share() const override;
    ISharedBitmap* Share() override;
    // The shares of this proxy, not of the wrapped bitmap.
    int GetRefCount() const override;

    // Raised when a share is made or dropped.
    Core::IEventProvider& GetChangedEvent() const;

private:
    struct Record
    {
        Core::CEventProvider changed;
        ISharedBitmap* wrapped;
        int count;
    };
    explicit CSharedBitmapProxy(Record* record);

    Record* m_Record;
};

} // namespace Corvel::Graphics
