#pragma once

#include "Core/ILock.h"

#include <cstdint>

namespace Corvel::Graphics
{

class ISharedBitmap;
class ISharedImageResource;

// The cache of decoded pictures and their renditions per (name, scale). Every object
// handed out is owned by the caller; the transparency pointers may be null.
class IGraphicResourcesManager : public virtual Core::ILock
{
public:
    // The grey mask of the file.
    virtual ISharedBitmap* GetMaskBitmap(const char* name, double scale) = 0;
    // The file's alpha as grey; null when the file has no transparency.
    virtual ISharedBitmap* GetAlphaMask(const char* name, double scale) = 0;
    virtual ISharedBitmap* GetBitmap(const char* name, double scale, bool* hasTransparency) = 0;
    // The colour image with the mask file applied; the image alone when the mask is missing.
    virtual ISharedBitmap* GetBitmapWithMask(const char* name, const char* maskName, double scale,
                                             bool* hasTransparency) = 0;
    virtual ISharedImageResource* CreateMaskResource(const char* name, double scale) = 0;
    virtual ISharedImageResource* CreateAlphaMaskResource(const char* name, double scale) = 0;
    virtual ISharedImageResource* CreateImageResource(const char* name, double scale) = 0;
    virtual ISharedImageResource* CreateImageResourceWithMask(const char* name, const char* maskName,
                                                              double scale) = 0;
    // A rendition of a cached entry at another scale, made once and kept.
    virtual ISharedBitmap* GetScaledBitmap(const char* name, bool fromMaskMap, double scale) = 0;
    // All: empties the caches; otherwise drops the entries that only the cache holds.
    virtual void Purge(bool all) = 0;
    // Drops the entries only the cache holds when the cached bytes exceed the budget.
    virtual void Trim() = 0;
    virtual void SetBudget(std::int64_t bytes) = 0;
};

} // namespace Corvel::Graphics
