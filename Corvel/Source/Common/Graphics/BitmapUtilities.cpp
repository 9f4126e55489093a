#include "Graphics/BitmapUtilities.h"

#include "Graphics/CBitmap.h"
#include "Graphics/DrawingHelpers.h"
#include "Graphics/IDrawPath.h"
#include "Graphics/IDrawPatternSelect.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/IDrawTransform.h"
#include "Graphics/IRGBPixelAccess.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace Corvel::Graphics
{

namespace
{

std::int32_t RoundedSide(std::int32_t side, double scale)
{
    const double scaled = std::round(side * scale); // halves away from zero
    if (!(scaled > 0) || scaled > 2147483647.0)
        return 0;
    return static_cast<std::int32_t>(scaled);
}

// A 32-bit copy of a bitmap at a size, or the bitmap itself when it already fits.
const IBitmap* As32Bits(const IBitmap& bitmap, const Core::C2DSize& size, std::unique_ptr<CDIBBitmap>& holder)
{
    if (bitmap.GetBitsPerPixel() == 32 && bitmap.GetPixels() != nullptr && bitmap.GetSize() == size)
        return &bitmap;
    holder.reset(new (std::nothrow) CDIBBitmap(size, 32));
    if (holder == nullptr || holder->GetPixels() == nullptr)
        return nullptr;
    CopyBitmapInto(bitmap, *holder);
    return holder.get();
}

} // namespace

void CopyBitmapInto(const IBitmap& source, IBitmap& target)
{
    std::unique_ptr<IDrawSurface> surface(target.CreateDrawSurface());
    if (surface == nullptr)
        return;
    const Core::C2DSize size = source.GetSize();
    surface->GetSource().SetBitmap(source, 0, 0, kExtendPad, kFilterBilinear);
    surface->GetPath().Rectangle(0, 0, size.width, size.height);
    surface->Paint();
}

ISharedBitmap* ResampleBitmap(const IBitmap& source, double scale)
{
    const Core::C2DSize size = source.GetSize();
    const Core::C2DSize scaled(RoundedSide(size.width, scale), RoundedSide(size.height, scale));
    auto* result = new (std::nothrow) CDIBBitmap(scaled, source.GetBitsPerPixel());
    if (result == nullptr || result->GetPixels() == nullptr)
        return result;
    result->Clear();
    std::unique_ptr<IDrawSurface> surface(result->CreateDrawSurface());
    if (surface != nullptr)
    {
        surface->GetTransform().Scale(static_cast<double>(scaled.width) / size.width,
                                      static_cast<double>(scaled.height) / size.height);
        // Padded, so that the filter does not fade an opaque picture's rim into nothing.
        surface->GetSource().SetBitmap(source, 0, 0, kExtendPad, kFilterBilinear);
        surface->GetPath().Clear();
        surface->GetPath().Rectangle(0, 0, size.width, size.height);
        surface->ClipWithPath();
        surface->Paint();
    }
    return result;
}

ISharedBitmap* ApplyMaskToBitmap(const IBitmap& color, const IBitmap& mask)
{
    const Core::C2DSize size = color.GetSize();
    auto* result = new (std::nothrow) CDIBBitmap(size, 32);
    if (result == nullptr || result->GetPixels() == nullptr)
        return result;
    std::unique_ptr<CDIBBitmap> colorHolder;
    std::unique_ptr<CDIBBitmap> maskHolder;
    const IBitmap* color32 = As32Bits(color, size, colorHolder);
    const IBitmap* mask32 = As32Bits(mask, size, maskHolder);
    if (color32 == nullptr || mask32 == nullptr)
        return result;
    const auto* c = static_cast<const std::uint32_t*>(color32->GetPixels());
    const auto* m = static_cast<const std::uint32_t*>(mask32->GetPixels());
    auto* out = static_cast<std::uint32_t*>(result->GetPixels());
    const std::size_t count = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t mw = m[i];
        const std::uint32_t level = ((mw & 0xFFu) + 2 * ((mw >> 8) & 0xFFu) + ((mw >> 16) & 0xFFu)) >> 2;
        const std::uint32_t cw = c[i];
        out[i] = level << 24 | (((cw >> 16) & 0xFFu) * level / 255) << 16 | (((cw >> 8) & 0xFFu) * level / 255) << 8 |
                 ((cw & 0xFFu) * level / 255);
    }
    return result;
}

ISharedBitmap* ExtractAlphaMask(const IBitmap& source)
{
    const Core::C2DSize size = source.GetSize();
    CDIBBitmap opaque(size, 32);
    auto* result = new (std::nothrow) CDIBBitmap(size, 8);
    if (result == nullptr || opaque.GetPixels() == nullptr || result->GetPixels() == nullptr)
        return result;
    opaque.Clear();
    CopyBitmapInto(source, opaque);
    auto* pixels = static_cast<std::uint32_t*>(opaque.GetPixels());
    const std::size_t count = static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
    for (std::size_t i = 0; i < count; ++i)
        pixels[i] = 0xFF000000u | (pixels[i] >> 24) * 0x010101u;
    std::unique_ptr<IDrawSurface> surface(result->CreateDrawSurface());
    if (surface != nullptr)
        DrawBitmapPart(*surface, opaque, Core::C2DPoint(0, 0), Core::C2DPoint(0, 0), size);
    return result;
}

std::uint32_t GetBitmapPixelRGB(const IBitmap& bitmap, const Core::C2DPoint& point)
{
    const Core::C2DSize size = bitmap.GetSize();
    if (point.x < 0 || point.y < 0 || point.x >= size.width || point.y >= size.height)
        return 0;
    std::unique_ptr<IRGBPixelAccess> access(bitmap.CreatePixelAccess());
    if (access == nullptr)
        return 0;
    return access->GetPixel(point).GetRGB();
}

} // namespace Corvel::Graphics
