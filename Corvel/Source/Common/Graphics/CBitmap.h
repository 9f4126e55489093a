#pragma once

#include "Graphics/CSharedHandle.h"
#include "Graphics/IBitmap.h"
#include "Graphics/ISharedBitmap.h"

namespace Corvel::Graphics
{

// A bitmap over a bitmap context held through a shared record; copies, images and caches
// hold the same pixels through it.
class CBitmap : public virtual IBitmap
{
public:
    // Takes over the caller's reference to the context (may be null) without retaining it.
    explicit CBitmap(CGContextRef context);
    ~CBitmap() override;
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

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
    // Installs a new record over the context (taking over the reference) and drops this
    // bitmap's share of the previous one.
    virtual void SetContext(CGContextRef context);

protected:
    // A further holder of an existing record; the caller has taken the share.
    explicit CBitmap(CSharedHandle* record);
    CSharedHandle* GetRecord() const { return m_Record; }

private:
    void ConstructBase(CGContextRef context);

    CSharedHandle* m_Record = nullptr;
};

class CSharedBitmap : public CBitmap, public ISharedBitmap
{
public:
    explicit CSharedBitmap(CGContextRef context);

    // A plain CSharedBitmap on the same record, whatever this bitmap's class.
    ISharedBitmap* Share() const override;
    ISharedBitmap* Share() override;
    int GetRefCount() const override;

protected:
    explicit CSharedBitmap(CSharedHandle* record);
};

// A bitmap that makes its own context of a size and depth.
class CDIBBitmap : public CSharedBitmap
{
public:
    // No context for a zero size, a too large one or an unsupported depth.
    CDIBBitmap(const Core::C2DSize& size, int depth);

    // With a context its bits per pixel (remembered); without one the remembered depth.
    int GetBitsPerPixel() const override;
    // A new size with both sides > 0 makes new zeroed pixels; a side <= 0 empties the
    // bitmap; the current size keeps the pixels.
    void SetSize(const Core::C2DSize& size);

private:
    mutable int m_BitsPerPixel;
};

// A bitmap over a context somebody else made.
class CBitmapAdapter : public CBitmap
{
public:
    explicit CBitmapAdapter(CGContextRef context);

    // Hands the context back to the caller, who owns it; the bitmap is empty afterwards.
    virtual CGContextRef Detach();
    // The bitmap never releases the context.
    void DisownContext();
};

} // namespace Corvel::Graphics
