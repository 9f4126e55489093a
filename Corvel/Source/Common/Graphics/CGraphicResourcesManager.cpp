/*
 * Supplies the loaders that the base class calls when its cache has no entry. SVG names are
 * rendered from the shared document at the wanted scale, while other pictures are read from file
 * at scale 1 and resampled from there. Masks start from the cached colour image. The loaders fetch
 * through GetBitmap, which takes the lock their caller already holds, so that lock must let the
 * same thread enter again.
 */
#include "Graphics/CGraphicResourcesManager.h"

#include "Graphics/BitmapUtilities.h"
#include "Graphics/CBitmap.h"
#include "Graphics/IConstSVGImage.h"
#include "Graphics/LoadImageByExtension.h"
#include "Graphics/SVGRendering.h"


namespace Corvel::Graphics
{

namespace
{

// A rescaled copy too small or too large for pixels counts as none.
ISharedBitmap* Resampled(const IBitmap& source, double scale)
{
    ISharedBitmap* copy = ResampleBitmap(source, scale);
    if (copy != nullptr && copy->GetSize().width > 0 && copy->GetSize().height > 0)
        return copy;
    delete copy;
    return nullptr;
}

} // namespace

ISharedBitmap* CGraphicResourcesManager::LoadBitmap(const CGraphicResourceKey& key, bool& hasTransparency)
{
    hasTransparency = false;
    if (IsSVGName(key.name))
    {
        // The call hands over a reference, given back once rendering is done.
        Core::IRefCountItem<IConstSVGImage*>* document = GetSVGImage(key.name);
        if (document == nullptr)
            return nullptr;
        CGContextRef context = RenderSVGImageToBitmap(*document->Get(), &hasTransparency, key.scale);
        document->Release();
        return context != nullptr ? new CSharedBitmap(context) : nullptr;
    }
    if (key.scale != 1.0)
    {
        // Going through the cache keeps the picture at scale 1 for later: a request at 1.5 loads
        // and stores the original, and one at 2 then finds it. The nested call ends in the file
        // branch below.
        ISharedBitmap* original = GetBitmap(key.name, 1.0, &hasTransparency);
        if (original == nullptr)
            return nullptr;
        ISharedBitmap* copy = Resampled(*original, key.scale);
        delete original;
        return copy;
    }
    CGContextRef context = LoadImageByExtension(key.name, &hasTransparency);
    return context != nullptr ? new CSharedBitmap(context) : nullptr;
}

ISharedBitmap* CGraphicResourcesManager::LoadMaskBitmap(const CGraphicResourceKey& key)
{
    ISharedBitmap* colour = GetBitmap(key.name, key.scale, nullptr);
    if (colour == nullptr)
        return nullptr;
    auto* mask = new CDIBBitmap(colour->GetSize(), 1);
    CopyBitmapInto(*colour, *mask);
    delete colour;
    return mask;
}

ISharedBitmap* CGraphicResourcesManager::LoadAlphaMask(const CGraphicResourceKey& key)
{
    bool transparent = false;
    ISharedBitmap* colour = GetBitmap(key.name, key.scale, &transparent);
    // An opaque picture yields null, which GetAlphaMask stores, so the question is not asked again
    // for this key until a full purge.
    ISharedBitmap* alpha = colour != nullptr && transparent ? ExtractAlphaMask(*colour) : nullptr;
    delete colour;
    return alpha;
}

ISharedBitmap* CGraphicResourcesManager::LoadBitmapWithMask(const char* name, const char* maskName, double scale,
                                                            bool& maskMissing, bool& hasTransparency)
{
    maskMissing = false;
    ISharedBitmap* colour = GetBitmap(name, scale, &hasTransparency);
    if (colour == nullptr)
        return nullptr;
    ISharedBitmap* mask = GetBitmap(maskName, scale, nullptr);
    if (mask == nullptr)
    {
        // Tells the base class not to cache this unmasked picture under the combined name.
        maskMissing = true;
        return colour;
    }
    ISharedBitmap* masked = ApplyMaskToBitmap(*colour, *mask);
    hasTransparency = true;
    delete mask;
    delete colour;
    return masked;
}

ISharedBitmap* CGraphicResourcesManager::FindScaledBitmap(const char* name, bool fromMaskMap, double scale)
{
    if (name == nullptr || name[0] == '\0')
        return nullptr;
    if (!fromMaskMap && IsSVGName(name))
        return GetBitmap(name, scale, nullptr);
    bool found = false, transparent = false;
    ISharedBitmap* cached = fromMaskMap ? FindMask(name, scale, found) : FindImage(name, scale, found, transparent);
    // An entry found with a null bitmap ends the search too, as does scale 1, which has no other
    // entry to be derived from.
    if (found || scale == 1.0)
        return cached;
    ISharedBitmap* original = fromMaskMap ? FindMask(name, 1.0, found) : FindImage(name, 1.0, found, transparent);
    if (original == nullptr)
        return nullptr;
    ISharedBitmap* copy = Resampled(*original, scale);
    delete original;
    if (copy == nullptr)
        return nullptr;
    // The map takes a share of its own and the caller owns copy. The next request at this scale
    // ends at the first lookup.
    if (fromMaskMap)
        StoreMask(name, scale, copy);
    else
        StoreImage(name, scale, copy, transparent);
    return copy;
}

} // namespace Corvel::Graphics
