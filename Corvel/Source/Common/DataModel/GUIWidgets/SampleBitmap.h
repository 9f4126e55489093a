#pragma once

#include <cstdint>

#include "Core/C2DRectangle.h"
#include "Core/C2DSize.h"
#include "Core/CColor.h"

namespace Corvel::Graphics
{
class CDIBBitmap;
class IBitmap;
class IDrawSurface;
} // namespace Corvel::Graphics

namespace Corvel::DataModel::GUIWidgets
{

// The sample buffers of the colour displays: 32-bit bitmaps that only grow, filled
// pixel by pixel with premultiplied colours.

// Grows the bitmap to at least the size in each direction (never shrinking it); false when
// it then holds fewer pixels than asked, because the memory could not be had.
bool GrowSampleBitmap(Graphics::CDIBBitmap& bitmap, const Core::C2DSize& size);

// The first pixel of a row of a 32-bit bitmap; the caller keeps inside its size.
std::uint32_t* SampleBitmapRow(Graphics::CDIBBitmap& bitmap, int row);

// Paints the source rectangle of the bitmap stretched over the destination with bilinear
// filtering; past the bitmap's own edges its edge pixels extend outwards, so a stretched
// edge stays as opaque as the inside.
void PaintBitmapRegionStretched(Graphics::IDrawSurface& surface, const Graphics::IBitmap& bitmap,
                                const Core::C2DRectangle& source, const Core::C2DRectangle& destination,
                                double opacity);

// Paints the used part (0, 0) to used of the bitmap stretched over the destination with
// bilinear filtering. The edge samples extend outwards, so the stretched picture stays as
// opaque at its borders as inside: the bitmap's column and row just past the used part
// (when it has them) become copies of the last used ones.
void PaintSamplesStretched(Graphics::IDrawSurface& surface, Graphics::CDIBBitmap& bitmap,
                           const Core::C2DSize& used, const Core::C2DRectangle& destination, double opacity);

// An opacity in [0, 1] as an alpha byte, rounded.
std::uint32_t OpacityToAlpha(double opacity);

// Alpha in the top byte, then red, green and blue, each weighed by alpha / 255 as the
// surfaces' premultiplied pixels want.
inline std::uint32_t PremultipliedPixel(const Core::CColor& color, std::uint32_t alpha)
{
    if (alpha == 255)
        return 0xFF000000u | (std::uint32_t(color.r) << 16) | (std::uint32_t(color.g) << 8) | color.b;
    const auto weigh = [alpha](std::uint32_t component) { return (component * alpha + 127u) / 255u; };
    return (alpha << 24) | (weigh(color.r) << 16) | (weigh(color.g) << 8) | weigh(color.b);
}

} // namespace Corvel::DataModel::GUIWidgets
