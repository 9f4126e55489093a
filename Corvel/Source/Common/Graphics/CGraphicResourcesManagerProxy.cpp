#include "Graphics/CGraphicResourcesManagerProxy.h"

#include "Graphics/CSharedBitmapProxy.h"
#include "System/CScopedLock.h"

namespace Corvel::Graphics
{

namespace
{

ISharedBitmap* Wrapped(ISharedBitmap* parentShare)
{
    return parentShare != nullptr ? new CSharedBitmapProxy(parentShare) : nullptr;
}

} // namespace

CGraphicResourcesManagerProxy::CGraphicResourcesManagerProxy(IGraphicResourcesManager& parent) : m_Parent(parent) {}

CGraphicResourcesManagerProxy::~CGraphicResourcesManagerProxy()
{
    Purge(true);
}

// The proxy's own lock, then the parent's, as every look-up through the proxy takes them: the
// parent's purge comes after the proxy has let go of its shares.
void CGraphicResourcesManagerProxy::Purge(bool all)
{
    CGraphicResourcesManagerBase::Purge(all);
    m_Parent.Purge(false);
}

void CGraphicResourcesManagerProxy::Trim()
{
    CGraphicResourcesManagerBase::Trim();
    m_Parent.Purge(false);
}

ISharedBitmap* CGraphicResourcesManagerProxy::LoadMaskBitmap(const CGraphicResourceKey& key)
{
    return Wrapped(m_Parent.GetMaskBitmap(key.name, key.scale));
}

ISharedBitmap* CGraphicResourcesManagerProxy::LoadAlphaMask(const CGraphicResourceKey& key)
{
    // Held as the parent hands it out: while the proxy lives, neither cache drops it.
    return m_Parent.GetAlphaMask(key.name, key.scale);
}

ISharedBitmap* CGraphicResourcesManagerProxy::LoadBitmap(const CGraphicResourceKey& key, bool& hasTransparency)
{
    return Wrapped(m_Parent.GetBitmap(key.name, key.scale, &hasTransparency));
}

ISharedBitmap* CGraphicResourcesManagerProxy::LoadBitmapWithMask(const char* name, const char* maskName,
                                                                 double scale, bool& maskMissing,
                                                                 bool& hasTransparency)
{
    // The parent caches nothing under the combined name when the mask is missing.
    maskMissing = false;
    return Wrapped(m_Parent.GetBitmapWithMask(name, maskName, scale, &hasTransparency));
}

ISharedBitmap* CGraphicResourcesManagerProxy::FindScaledBitmap(const char* name, bool fromMaskMap, double scale)
{
    return Wrapped(m_Parent.GetScaledBitmap(name, fromMaskMap, scale));
}

} // namespace Corvel::Graphics
