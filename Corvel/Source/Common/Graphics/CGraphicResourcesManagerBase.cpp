/*
 * Caches parsed SVG documents by path, and masks and colour images by name and scale. A getter
 * takes the lock, looks up its key, and on a miss calls a virtual loader and stores the result,
 * while the Create methods wrap what a getter returned in a resource. The maps hold shares of
 * their own, so callers own what they receive and must delete or release it. Loaders run under the
 * lock and may call the getters again, so the lock must be re-entrant. Two byte counters follow
 * the bitmap maps, and Trim holds their sum against the budget.
 */
#include "Graphics/CGraphicResourcesManagerBase.h"

#include "Core/OwnedPtr.h"
#include "Core/RefCountItem.h"
#include "Graphics/CParsedSVGImage.h"
#include "Graphics/CSharedBitmapResource.h"
#include "Graphics/CSharedSVGResource.h"
#include "Graphics/ISharedBitmap.h"
#include "System/CScopedLock.h"

#include <cstdlib>
#include <cstring>

namespace Corvel::Graphics
{

namespace
{

// Sets alpha masks apart in the mask map, where the plain name already belongs to the ordinary
// mask.
constexpr const char* kAlphaSuffix = ":alpha";
// Joins a colour name and a mask name into one key, as in a.png<+>b.png.
constexpr const char* kMaskJoint = "<+>";

bool IsEmptyName(const char* name)
{
    return name == nullptr || name[0] == '\0';
}

Core::CCharString Joined(const char* first, const char* second, const char* third = "")
{
    Core::CCharString text(first);
    text.Append(second);
    text.Append(third);
    return text;
}

// An SVG name at a scale above 1 is rendered at that scale; anything else at 1, scaled
// at drawing.
void GetRenderScale(const char* name, double scale, double& renderScale, double& factor)
{
    // The two results multiply to the wanted scale: at 2, an SVG name gives 2 and 1, a PNG name 1
    // and 2; at 0.5 both give 1 and 0.5.
    if (IsSVGName(name) && scale > 1.0)
    {
        renderScale = scale;
        factor = 1.0;
    }
    else
    {
        renderScale = 1.0;
        factor = scale;
    }
}

} // namespace

bool IsSVGName(const char* name)
{
    if (name == nullptr)
        return false;
    // Compares the text from the last dot on, minding case: a.b.svg passes, while a.SVG and the
    // key a.svg:alpha do not.
    const char* dot = std::strrchr(name, '.');
    return dot != nullptr && std::strcmp(dot, ".svg") == 0;
}

CGraphicResourcesManagerBase::~CGraphicResourcesManagerBase()
{
    // Evict runs without the lock here, so no other thread may still be using the manager.
    Evict(true);
}

void CGraphicResourcesManagerBase::Lock()
{
    m_Lock.Lock();
}

void CGraphicResourcesManagerBase::Unlock()
{
    m_Lock.Unlock();
}

std::int64_t CGraphicResourcesManagerBase::GetBytes(const IBitmap* bitmap)
{
    if (bitmap == nullptr)
        return 0;
    const Core::C2DSize size = bitmap->GetSize();
    // Widened before multiplying, so large sizes do not overflow int. A 100 by 50 picture at 32
    // bits counts 20000 bytes; row padding is not counted.
    return static_cast<std::int64_t>(size.width) * size.height * bitmap->GetBitsPerPixel() / 8;
}

ISharedBitmap* CGraphicResourcesManagerBase::FindMask(const char* name, double scale, bool& found)
{
    const auto it = m_Masks.find(CGraphicResourceKeyView{name, scale}, CGraphicResourceKeyHash(),
                                 CGraphicResourceKeyEquals());
    found = it != m_Masks.end();
    // A remembered failure shows as found being true with a null result, unlike a key never
    // stored. A non-null result is a new share that the caller must delete.
    return found && it->second != nullptr ? it->second->Share() : nullptr;
}

ISharedBitmap* CGraphicResourcesManagerBase::FindImage(const char* name, double scale, bool& found,
                                                       bool& hasTransparency)
{
    const auto it = m_Images.find(CGraphicResourceKeyView{name, scale}, CGraphicResourceKeyHash(),
                                  CGraphicResourceKeyEquals());
    found = it != m_Images.end();
    if (!found)
        return nullptr;
    hasTransparency = it->second.hasTransparency;
    return it->second.bitmap != nullptr ? it->second.bitmap->Share() : nullptr;
}

void CGraphicResourcesManagerBase::StoreMask(const char* name, double scale, const ISharedBitmap* bitmap)
{
    ISharedBitmap* share = bitmap != nullptr ? bitmap->Share() : nullptr;
    const auto [it, inserted] = m_Masks.emplace(CGraphicResourceKey(name, scale), share);
    if (!inserted)
    {
        // A loader filled the key itself: that entry stays.
        delete share;
        return;
    }
    // Counted only after a real insertion, with the same formula that eviction subtracts.
    m_MaskBytes += GetBytes(share);
}

void CGraphicResourcesManagerBase::StoreImage(const char* name, double scale, const ISharedBitmap* bitmap,
                                              bool hasTransparency)
{
    ISharedBitmap* share = bitmap != nullptr ? bitmap->Share() : nullptr;
    const auto [it, inserted] = m_Images.emplace(CGraphicResourceKey(name, scale), CImageEntry{share, hasTransparency});
    if (!inserted)
    {
        // The key is already present. Left undeleted, the extra share would keep its pixels alive
        // for good.
        delete share;
        return;
    }
    m_ImageBytes += GetBytes(share);
}

ISharedBitmap* CGraphicResourcesManagerBase::GetMaskBitmap(const char* name, double scale)
{
    if (IsEmptyName(name))
        return nullptr;
    System::CScopedLock lock(m_Lock);
    bool found = false;
    ISharedBitmap* cached = FindMask(name, scale, found);
    if (found)
        return cached;
    ISharedBitmap* loaded = LoadMaskBitmap(CGraphicResourceKey(name, scale));
    // A null result is stored as well, so an unreadable file is not tried again until Purge(true).
    StoreMask(name, scale, loaded);
    return loaded;
}

ISharedBitmap* CGraphicResourcesManagerBase::GetAlphaMask(const char* name, double scale)
{
    if (IsEmptyName(name))
        return nullptr;
    System::CScopedLock lock(m_Lock);
    const Core::CCharString alphaName = Joined(name, kAlphaSuffix);
    bool found = false;
    ISharedBitmap* cached = FindMask(alphaName, scale, found);
    if (found)
        return cached;
    // The loader gets the plain name, since the suffixed one is only a cache key and names no
    // file.
    ISharedBitmap* loaded = LoadAlphaMask(CGraphicResourceKey(name, scale));
    StoreMask(alphaName, scale, loaded);
    return loaded;
}

ISharedBitmap* CGraphicResourcesManagerBase::GetBitmap(const char* name, double scale, bool* hasTransparency)
{
    if (IsEmptyName(name))
        return nullptr;
    System::CScopedLock lock(m_Lock);
    bool found = false, transparent = false;
    ISharedBitmap* result = FindImage(name, scale, found, transparent);
    if (!found)
    {
        // The lock is held across loading, so two threads asking for one picture load it once, the
        // second waiting for the first.
        result = LoadBitmap(CGraphicResourceKey(name, scale), transparent);
        StoreImage(name, scale, result, transparent);
    }
    if (hasTransparency != nullptr)
        *hasTransparency = transparent;
    return result;
}

ISharedBitmap* CGraphicResourcesManagerBase::GetBitmapWithMask(const char* name, const char* maskName, double scale,
                                                               bool* hasTransparency)
{
    if (IsEmptyName(maskName))
        return GetBitmap(name, scale, hasTransparency);
    if (IsEmptyName(name))
        return nullptr;
    System::CScopedLock lock(m_Lock);
    const Core::CCharString combined = Joined(name, kMaskJoint, maskName);
    bool found = false, transparent = false;
    ISharedBitmap* result = FindImage(combined, scale, found, transparent);
    if (!found)
    {
        bool maskMissing = false;
        result = LoadBitmapWithMask(name, maskName, scale, maskMissing, transparent);
        // With the mask missing, result is the plain picture, and storing it would pass it off as
        // the masked one later.
        if (!maskMissing)
            StoreImage(combined, scale, result, transparent);
    }
    if (hasTransparency != nullptr)
        *hasTransparency = transparent;
    return result;
}

ISharedImageResource* CGraphicResourcesManagerBase::CreateMaskResource(const char* name, double scale)
{
    double renderScale = 1.0, factor = 1.0;
    GetRenderScale(name, scale, renderScale, factor);
    return MaskResource(GetMaskBitmap(name, renderScale), renderScale, factor, name);
}

ISharedImageResource* CGraphicResourcesManagerBase::CreateAlphaMaskResource(const char* name, double scale)
{
    double renderScale = 1.0, factor = 1.0;
    GetRenderScale(name, scale, renderScale, factor);
    // The joined name is a temporary that lives until MaskResource returns, so a resource that
    // keeps the name must copy it.
    return MaskResource(GetAlphaMask(name, renderScale), renderScale, factor, Joined(name, kAlphaSuffix));
}

ISharedImageResource* CGraphicResourcesManagerBase::MaskResource(ISharedBitmap* bitmap, double renderScale,
                                                                 double factor, const char* keyName)
{
    if (bitmap == nullptr)
        return nullptr;
    return new CSharedBitmapResource(bitmap, true, renderScale, factor, false, this, keyName);
}

ISharedImageResource* CGraphicResourcesManagerBase::CreateImageResource(const char* name, double scale)
{
    if (IsSVGName(name))
    {
        // For an SVG the resource receives the document reference and the full scale, not a
        // bitmap.
        Core::IRefCountItem<IConstSVGImage*>* document = GetSVGImage(name);
        return document != nullptr ? new CSharedSVGResource(document, this, name, scale) : nullptr;
    }
    bool transparent = false;
    ISharedBitmap* bitmap = GetBitmap(name, 1.0, &transparent);
    if (bitmap == nullptr)
        return nullptr;
    return new CSharedBitmapResource(bitmap, false, 1.0, scale, transparent, this, name);
}

ISharedImageResource* CGraphicResourcesManagerBase::CreateImageResourceWithMask(const char* name, const char* maskName,
                                                                                double scale)
{
    if (IsEmptyName(maskName))
        return CreateImageResource(name, scale);
    double renderScale = 1.0, factor = 1.0;
    GetRenderScale(name, scale, renderScale, factor);
    bool transparent = false;
    ISharedBitmap* bitmap = GetBitmapWithMask(name, maskName, renderScale, &transparent);
    if (bitmap == nullptr)
        return nullptr;
    return new CSharedBitmapResource(bitmap, false, renderScale, factor, transparent, this,
                                     Joined(name, kMaskJoint, maskName));
}

IConstSVGImage* CGraphicResourcesManagerBase::LoadSVGImage(const char* path)
{
    return CreateSVGImageFromFile(path);
}

Core::IRefCountItem<IConstSVGImage*>* CGraphicResourcesManagerBase::GetSVGImage(const char* path)
{
    if (IsEmptyName(path))
        return nullptr;
    System::CScopedLock lock(m_Lock);
    const auto it = m_SVGDocuments.find(path);
    if (it != m_SVGDocuments.end())
    {
        it->second->AddRef();
        return it->second;
    }
    IConstSVGImage* image = LoadSVGImage(path);
    // Unlike a bitmap, a failed document is not remembered, so each call tries the file again.
    if (image == nullptr)
        return nullptr;
    auto* document = new Core::RefCountItem<IConstSVGImage*, Core::OwnedPtr<IConstSVGImage>>(image);
    // The map needs a key that outlives path. If copying it fails, the document is returned
    // uncached; otherwise AddRef gives the map a reference beside the caller's.
    if (char* key = strdup(path))
    {
        m_SVGDocuments.emplace(key, document);
        document->AddRef();
    }
    return document;
}

ISharedBitmap* CGraphicResourcesManagerBase::GetScaledBitmap(const char* name, bool fromMaskMap, double scale)
{
    System::CScopedLock lock(m_Lock);
    return FindScaledBitmap(name, fromMaskMap, scale);
}

template <class Map, class BitmapOf>
void CGraphicResourcesManagerBase::EvictFrom(Map& map, std::int64_t& bytes, bool all, BitmapOf bitmapOf)
{
    for (auto it = map.begin(); it != map.end();)
    {
        ISharedBitmap* bitmap = bitmapOf(it->second);
        // Null entries stand for files that cannot be read: only purging all forgets them.
        if (all || (bitmap != nullptr && bitmap->GetRefCount() == 1))
        {
            // The counter falls even if other holders keep the pixels alive: it measures what the
            // cache lists, not memory in use.
            bytes -= GetBytes(bitmap);
            delete bitmap;
            it = map.erase(it);
        }
        else
            ++it;
    }
}

void CGraphicResourcesManagerBase::Evict(bool all)
{
    EvictFrom(m_Masks, m_MaskBytes, all, [](ISharedBitmap* bitmap) { return bitmap; });
    EvictFrom(m_Images, m_ImageBytes, all, [](const CImageEntry& entry) { return entry.bitmap; });
    // Documents still held by resources live on there.
    for (auto it = m_SVGDocuments.begin(); it != m_SVGDocuments.end();)
    {
        // A count of 1 is the map's own reference, so no resource uses the document.
        if (all || it->second->GetRefCount() == 1)
        {
            it->second->Release();
            std::free(const_cast<char*>(it->first));
            it = m_SVGDocuments.erase(it);
        }
        else
            ++it;
    }
}

void CGraphicResourcesManagerBase::Purge(bool all)
{
    System::CScopedLock lock(m_Lock);
    Evict(all);
}

void CGraphicResourcesManagerBase::Trim()
{
    System::CScopedLock lock(m_Lock);
    // Drops every bitmap and document that nobody else holds, not just enough to meet the budget.
    // With 600 and 500 bytes against 1000 it runs; at exactly 1000 it does not. Pictures in use
    // stay, so the sum may remain above the budget.
    if (m_Budget < m_MaskBytes + m_ImageBytes)
        Evict(false);
}

void CGraphicResourcesManagerBase::SetBudget(std::int64_t bytes)
{
    System::CScopedLock lock(m_Lock);
    m_Budget = bytes;
}

std::int64_t CGraphicResourcesManagerBase::GetMaskBytes()
{
    // Loads in other threads change the counter under this lock, so an unlocked read would race
    // with them.
    System::CScopedLock lock(m_Lock);
    return m_MaskBytes;
}

std::int64_t CGraphicResourcesManagerBase::GetImageBytes()
{
    System::CScopedLock lock(m_Lock);
    return m_ImageBytes;
}

} // namespace Corvel::Graphics
