/*
 * Prepares and paints 32-bit sample buffers that are reused at varying sizes. A caller grows the
 * bitmap, fills rows through SampleBitmapRow and paints the part it used with
 * PaintSamplesStretched, which pads that part's edges before handing over to
 * PaintBitmapRegionStretched. The bitmap may be larger than the used part, so the used size
 * travels separately.
 */
#include "DataModel/GUIWidgets/SampleBitmap.h"

#include <algorithm>
#include <utility>

#include "Graphics/CBitmap.h"
#include "Graphics/DrawingHelpers.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/PixelLayout.h"

namespace Corvel::DataModel::GUIWidgets
{

bool GrowSampleBitmap(Graphics::CDIBBitmap& bitmap, const Core::C2DSize& size)
{
    // Each direction grows on its own: a 100 x 20 bitmap asked for 50 x 40 becomes 100 x 40. The
    // size is read again afterwards, since SetSize may not have delivered it.
    const Core::C2DSize current = bitmap.GetSize();
    if (current.width < size.width || current.height < size.height)
        bitmap.SetSize(
            Core::C2DSize(std::max(current.width, size.width), std::max(current.height, size.height)));
    const Core::C2DSize grown = bitmap.GetSize();
    return bitmap.GetPixels() != nullptr && bitmap.GetBitsPerPixel() == 32 && grown.width >= size.width &&
           grown.height >= size.height;
}

std::uint32_t* SampleBitmapRow(Graphics::CDIBBitmap& bitmap, int row)
{
    auto* bytes = static_cast<unsigned char*>(bitmap.GetPixels());
    return reinterpret_cast<std::uint32_t*>(bytes +
                                            row * Graphics::GetPixelRowStride(32, bitmap.GetSize().width));
}

namespace
{

// Bilinear filtering at the border also reads the pixel just past the used part, which may hold
// leftovers of a larger picture. Needs a used size of at least 1 x 1, as it reads the last used
// column and row.
void CopyEdgesOutwards(Graphics::CDIBBitmap& bitmap, const Core::C2DSize& used)
{
    const Core::C2DSize size = bitmap.GetSize();
    const bool column = used.width < size.width;
    if (column)
        for (int row = 0; row < used.height; ++row)
            SampleBitmapRow(bitmap, row)[used.width] = SampleBitmapRow(bitmap, row)[used.width - 1];
    // The column goes first so that this row copy takes the corner along: for 3 x 2 used pixels in
    // an 8 x 8 bitmap, row 2 receives 4 pixels from row 1.
    if (used.height < size.height)
        std::copy_n(SampleBitmapRow(bitmap, used.height - 1), used.width + (column ? 1 : 0),
                    SampleBitmapRow(bitmap, used.height));
}

} // namespace

void PaintBitmapRegionStretched(Graphics::IDrawSurface& surface, const Graphics::IBitmap& bitmap,
                                const Core::C2DRectangle& source, const Core::C2DRectangle& destination,
                                double opacity)
{
    if (source.width < 1 || source.height < 1)
        return;
    // Unscaled on an unscaled surface, bilinear filtering lands on the pixels themselves:
    // the nearest pixel gives the same picture for less work.
    const bool unscaled = source.width == destination.width && source.height == destination.height &&
                          surface.GetDeviceScale() == std::pair<double, double>(1.0, 1.0);
    const Graphics::PatternFilter filter = unscaled ? Graphics::kFilterNearest : Graphics::kFilterBilinear;
    Graphics::DrawBitmapScaled(surface, bitmap, source, destination, filter, opacity, Graphics::kExtendPad);
}

void PaintSamplesStretched(Graphics::IDrawSurface& surface, Graphics::CDIBBitmap& bitmap,
                           const Core::C2DSize& used, const Core::C2DRectangle& destination, double opacity)
{
    const Core::C2DSize size = bitmap.GetSize();
    // Keeps the edge copy inside the buffer: an empty used part would make it read index -1.
    if (used.width < 1 || used.height < 1 || size.width < used.width || size.height < used.height ||
        bitmap.GetPixels() == nullptr)
        return;
    CopyEdgesOutwards(bitmap, used);
    PaintBitmapRegionStretched(surface, bitmap, Core::C2DRectangle(Core::C2DPoint(), used), destination,
                               opacity);
}

std::uint32_t OpacityToAlpha(double opacity)
{
    // Written so that a NaN lands on 0.
    if (!(opacity > 0.0))
        return 0;
    // Rounds halves up: 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<std::uint32_t>(std::min(opacity, 1.0) * 255.0 + 0.5);
}

} // namespace Corvel::DataModel::GUIWidgets
