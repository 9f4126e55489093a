/*
 * Declares an image that holds one share of a counted native handle, and a variant that can hand
 * out further objects over the same handle.
 */
#pragma once

#include "Graphics/CSharedHandle.h"
#include "Graphics/ISharedImage.h"

namespace Corvel::Graphics
{

class CImage : public virtual IImage
{
public:
    // Takes over the caller's reference to the image (may be null).
    explicit CImage(CGImageRef image);
    ~CImage() override;
    // A copied pointer would give the same share back twice.
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    CGImageRef GetNativeImage() const override;
    CGImageRef GetNativeImage() override;
    Core::C2DSize GetSize() const override;
    int GetBitsPerPixel() const override;

protected:
    // Takes over a share that is already counted for this object and adds none itself.
    explicit CImage(CSharedHandle* record) : m_Record(record) {}
    CSharedHandle* GetRecord() const { return m_Record; }

private:
    CSharedHandle* m_Record;
};

class CSharedImage : public CImage, public ISharedImage
{
public:
    explicit CSharedImage(CGImageRef image) : CImage(image) {}

    ISharedImage* Share() const override;
    ISharedImage* Share() override;
    int GetRefCount() const override;

private:
    explicit CSharedImage(CSharedHandle* record) : CImage(record) {}
};

} // namespace Corvel::Graphics
