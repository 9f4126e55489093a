#pragma once

#include "Graphics/CGraphicResourcesManagerBase.h"

namespace Corvel::Graphics
{

// The manager that reads its pictures from files; masks and rescaled copies are made
// from the cached colour images.
class CGraphicResourcesManager : public CGraphicResourcesManagerBase
{
protected:
    ISharedBitmap* LoadMaskBitmap(const CGraphicResourceKey& key) override;
    ISharedBitmap* LoadAlphaMask(const CGraphicResourceKey& key) override;
    ISharedBitmap* LoadBitmap(const CGraphicResourceKey& key, bool& hasTransparency) override;
    ISharedBitmap* LoadBitmapWithMask(const char* name, const char* maskName, double scale, bool& maskMissing,
                                      bool& hasTransparency) override;
    ISharedBitmap* FindScaledBitmap(const char* name, bool fromMaskMap, double scale) override;
};

} // namespace Corvel::Graphics
