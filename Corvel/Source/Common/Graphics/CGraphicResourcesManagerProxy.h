#pragma once

#include "Graphics/CGraphicResourcesManagerBase.h"

namespace Corvel::Graphics
{

// One skin's cache over a parent manager: its entries are shares of the parent's, so
// trimming or destroying the proxy lets the parent drop what no skin uses any more.
class CGraphicResourcesManagerProxy : public CGraphicResourcesManagerBase
{
public:
    // The parent is not owned and must outlive the proxy.
    explicit CGraphicResourcesManagerProxy(IGraphicResourcesManager& parent);
    // Purges everything into the parent first.
    ~CGraphicResourcesManagerProxy() override;

    // Each then purges the parent of what nobody holds, under the parent's lock.
    void Purge(bool all) override;
    void Trim() override;

protected:
    ISharedBitmap* LoadMaskBitmap(const CGraphicResourceKey& key) override;
    ISharedBitmap* LoadAlphaMask(const CGraphicResourceKey& key) override;
    ISharedBitmap* LoadBitmap(const CGraphicResourceKey& key, bool& hasTransparency) override;
    ISharedBitmap* LoadBitmapWithMask(const char* name, const char* maskName, double scale, bool& maskMissing,
                                      bool& hasTransparency) override;
    ISharedBitmap* FindScaledBitmap(const char* name, bool fromMaskMap, double scale) override;

private:
    IGraphicResourcesManager& m_Parent;
};

} // namespace Corvel::Graphics
