#pragma once

#include "Core/CCharStringHash.h"
#include "Core/IRefCountItem.h"
#include "Graphics/CGraphicResourceKey.h"
#include "Graphics/IGraphicResourcesManager.h"
#include "System/CCriticalSection.h"

#include <boost/unordered_map.hpp>

#include <cstdint>

namespace Corvel::Graphics
{

class IBitmap;
class IConstSVGImage;

// The caches of a graphic resources manager and the getters, resources and evictions
// over them; subclasses say where the renditions come from. Every operation holds the
// (recursive) lock, so getters and loaders call one another freely.
class CGraphicResourcesManagerBase : public IGraphicResourcesManager
{
public:
    CGraphicResourcesManagerBase() = default;
    // Gives every cached share back.
    ~CGraphicResourcesManagerBase() override;
    CGraphicResourcesManagerBase(const CGraphicResourcesManagerBase&) = delete;
    CGraphicResourcesManagerBase& operator=(const CGraphicResourcesManagerBase&) = delete;

    void Lock() override;
    void Unlock() override;

    ISharedBitmap* GetMaskBitmap(const char* name, double scale) override;
    ISharedBitmap* GetAlphaMask(const char* name, double scale) override;
    ISharedBitmap* GetBitmap(const char* name, double scale, bool* hasTransparency) override;
    ISharedBitmap* GetBitmapWithMask(const char* name, const char* maskName, double scale,
                                     bool* hasTransparency) override;
    ISharedImageResource* CreateMaskResource(const char* name, double scale) override;
    ISharedImageResource* CreateAlphaMaskResource(const char* name, double scale) override;
    ISharedImageResource* CreateImageResource(const char* name, double scale) override;
    ISharedImageResource* CreateImageResourceWithMask(const char* name, const char* maskName,
                                                      double scale) override;
    ISharedBitmap* GetScaledBitmap(const char* name, bool fromMaskMap, double scale) override;
    void Purge(bool all) override;
    void Trim() override;
    void SetBudget(std::int64_t bytes) override;

    // The parsed document of an SVG file with one count for the caller, or null; a
    // document that cannot be parsed is not kept.
    Core::IRefCountItem<IConstSVGImage*>* GetSVGImage(const char* path);

    // The bytes of the cached bitmaps of each map.
    std::int64_t GetMaskBytes();
    std::int64_t GetImageBytes();

protected:
    struct CImageEntry
    {
        ISharedBitmap* bitmap;
        bool hasTransparency;
    };
    using CMaskMap = boost::unordered_map<CGraphicResourceKey, ISharedBitmap*, CGraphicResourceKeyHash,
                                          CGraphicResourceKeyEquals>;
    using CImageMap = boost::unordered_map<CGraphicResourceKey, CImageEntry, CGraphicResourceKeyHash,
                                           CGraphicResourceKeyEquals>;

    // Each loader gives a new bitmap owned by the caller, or null.
    virtual ISharedBitmap* LoadMaskBitmap(const CGraphicResourceKey& key) = 0;
    virtual ISharedBitmap* LoadAlphaMask(const CGraphicResourceKey& key) = 0;
    virtual ISharedBitmap* LoadBitmap(const CGraphicResourceKey& key, bool& hasTransparency) = 0;
    // maskMissing: the mask file could not be read and the result is the colour image alone.
    virtual ISharedBitmap* LoadBitmapWithMask(const char* name, const char* maskName, double scale,
                                              bool& maskMissing, bool& hasTransparency) = 0;
    // A new parsed document, or null.
    virtual IConstSVGImage* LoadSVGImage(const char* path);
    virtual ISharedBitmap* FindScaledBitmap(const char* name, bool fromMaskMap, double scale) = 0;

    // The entry of the key as a new share; found false when the map has no entry.
    ISharedBitmap* FindMask(const char* name, double scale, bool& found);
    ISharedBitmap* FindImage(const char* name, double scale, bool& found, bool& hasTransparency);
    // Keep a share of the bitmap (or null) under the key and count its bytes.
    void StoreMask(const char* name, double scale, const ISharedBitmap* bitmap);
    void StoreImage(const char* name, double scale, const ISharedBitmap* bitmap, bool hasTransparency);

    static std::int64_t GetBytes(const IBitmap* bitmap);

private:
    using CSVGMap = boost::unordered_map<const char*, Core::IRefCountItem<IConstSVGImage*>*,
                                         CoreUtilities::CCharStringHash, CoreUtilities::CCharEquals>;

    // A resource over a mask share (taken over), or null for none.
    ISharedImageResource* MaskResource(ISharedBitmap* bitmap, double renderScale, double factor,
                                       const char* keyName);
    // The entries with no holder but the cache, or all of them.
    void Evict(bool all);
    template <class Map, class BitmapOf>
    static void EvictFrom(Map& map, std::int64_t& bytes, bool all, BitmapOf bitmapOf);

    System::CCriticalSection m_Lock;
    CMaskMap m_Masks;
    CImageMap m_Images;
    CSVGMap m_SVGDocuments;
    std::int64_t m_MaskBytes = 0;
    std::int64_t m_ImageBytes = 0;
    std::int64_t m_Budget = 0;
};

// The name's text from its last "." is ".svg", exactly.
bool IsSVGName(const char* name);

} // namespace Corvel::Graphics
