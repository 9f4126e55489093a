/*
 * Draws the picture in slot 0 of a catalog into an area: directly, repeated as tiles, or stretched
 * to fill. The tile and stretch modes share one bitmap cache, which they fill first and then paint
 * through a transform that fits it to the area. A change of picture, mode or size marks the cache
 * dirty, and the next draw that needs it rebuilds it. Hit tests use the mode too, to map a point
 * of the area back into the picture.
 */
#include "Graphics/CImageGraphics.h"

#include "Graphics/CEmptyResource.h"
#include "Graphics/DrawingHelpers.h"
#include "Graphics/IDrawPath.h"
#include "Graphics/IDrawPatternSelect.h"
#include "Graphics/IDrawSurface.h"
#include "Graphics/IDrawTransform.h"
#include "Graphics/ISharedBitmap.h"
#include "Graphics/ISharedImageResource.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Corvel::Graphics
{

namespace
{

bool HasFraction(double value)
{
    return std::floor(value) != value;
}

bool IsEmpty(const Core::C2DSize& size)
{
    return size.width == 0 || size.height == 0;
}

// Half away from zero; a side past the bitmap limits is refused by the bitmap itself.
std::int32_t RoundPositiveSide(double value)
{
    // Written as a negated comparison so that NaN gives 0 as well.
    if (!(value > 0))
        return 0;
    // The limit is tested before rounding, so the cast never sees a value that 32 bits cannot
    // hold.
    return value >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(std::lround(value));
}

} // namespace

CImageGraphics::CImageGraphics()
{
    // Slot 0 is filled from the start because drawing takes its resource by reference, without a
    // check for an empty slot.
    m_Catalog.SetImage(0, new CEmptyResource(), nullptr);
}

void CImageGraphics::SetImage(ISharedImageResource* resource, ISharedImageResource* hitMask)
{
    m_Catalog.SetImage(0, resource, hitMask);
    // The cache still shows the old picture, and an equal size would not reveal that.
    m_CacheDirty = true;
}

void CImageGraphics::SetDrawMode(int mode)
{
    if (mode == m_DrawMode)
        return;
    m_DrawMode = mode;
    // Tiles and the stretched picture are kept in the same cache, so what one mode left there must
    // not be painted by the other.
    m_CacheDirty = true;
    NotifyRedraw();
}

// The sides are a set of kSnap bits; 0 turns snapping off.
void CImageGraphics::SetPixelSnapping(int sides)
{
    SetAndRedraw(m_PixelSnapping, sides);
}

void CImageGraphics::SetStretchHorizontally(bool stretch)
{
    SetAndRedraw(m_StretchHorizontally, stretch);
}

void CImageGraphics::SetStretchVertically(bool stretch)
{
    SetAndRedraw(m_StretchVertically, stretch);
}

void CImageGraphics::SetSize(const Core::C2DSize& size)
{
    // The caches are made for one size of the area.
    if (size != GetSize())
        m_CacheDirty = true;
    C2DGraphicsBase::SetSize(size);
}

Core::C2DSize CImageGraphics::GetImageSize() const
{
    return m_Catalog.GetImageSize(0);
}

void CImageGraphics::FitToImage()
{
    SetSize(GetImageSize());
}

void CImageGraphics::Draw(IDrawSurface& surface)
{
    const Core::C2DSize imageSize = GetImageSize();
    const Core::C2DSize size = GetSize();
    // This also keeps the divisions by the picture and area sizes below from dividing by zero.
    if (IsEmpty(imageSize) || IsEmpty(size))
        return;
    double width = size.width;
    double height = size.height;
    double x0 = 0;
    double y0 = 0;

    if (m_PixelSnapping != 0)
    {
        const auto [scaleX, scaleY] = surface.GetDeviceScale();
        // At whole scales every user-space edge already falls on a device pixel.
        if (HasFraction(scaleX) && HasFraction(scaleY))
        {
            double left = 0, top = 0, right = width, bottom = height;
            // Both corners are snapped, but only the chosen sides take the result. If the right
            // edge moves from 101 to 101.33 and only kSnapRight is set, the width becomes 101.33
            // and x0 stays 0.
            surface.SnapToDevicePixel(left, top);
            surface.SnapToDevicePixel(right, bottom);
            if (m_PixelSnapping & kSnapTop)
                y0 = top;
            if (m_PixelSnapping & kSnapLeft)
                x0 = left;
            const double snappedBottom = (m_PixelSnapping & kSnapBottom) ? bottom : height;
            const double snappedRight = (m_PixelSnapping & kSnapRight) ? right : width;
            // Measured from the origin chosen above, so that a moved left or top edge does not
            // shift the right and bottom ones.
            width = snappedRight - x0;
            height = snappedBottom - y0;
        }
    }

    // The clip and transform changes below last until RestoreState, so the cases leave with break
    // and never return early.
    surface.SaveState();
    IDrawPath& path = surface.GetPath();
    IDrawTransform& transform = surface.GetTransform();
    path.Clear();
    path.Rectangle(x0, y0, width, height);
    surface.ClipWithPath();
    // With an empty clip the cache is not prepared either; if dirty, it stays so until a later
    // draw.
    if (!IsClipRectangleEmpty(surface))
    {
        transform.Translate(x0, y0);
        ISharedImageResource& resource = m_Catalog.GetResource(0);
        switch (m_DrawMode)
        {
        case kDrawNormal:
            // The two directions scale independently: a picture 50 wide in an area 100 wide gets a
            // factor of 2 across, and its height changes only if the other flag is set.
            if (m_StretchHorizontally)
                transform.Scale(width / imageSize.width, 1);
            if (m_StretchVertically)
                transform.Scale(1, height / imageSize.height);
            {
                const bool scaled = m_StretchHorizontally || m_StretchVertically;
                // The hint is set on the resource and not passed with the draw, so it must be
                // taken back afterwards or later draws would still see it.
                if (scaled)
                    resource.SetScaledDrawingHint(true);
                // No opacity is applied at this point, because in this mode SetOpacity hands it to
                // the resource itself.
                resource.Draw(surface);
                if (scaled)
                    resource.SetScaledDrawingHint(false);
                break;
            }
        case kDrawTile:
        {
            const auto [scaleX, scaleY] = surface.GetDeviceScale();
            // One scale serves both axes; the larger is used so that the bitmap is requested for
            // the finer direction.
            PrepareTileCache(std::max(scaleX, scaleY));
            const Core::C2DSize cacheSize = m_Cache.GetSize();
            if (IsEmpty(cacheSize))
                break;
            // Area units per cache pixel: an area 300 wide over a cache 600 wide gives 0.5. The
            // clip rectangle below is divided by the same factors because it is set under this
            // transform.
            const double a = static_cast<double>(size.width) / cacheSize.width;
            const double b = static_cast<double>(size.height) / cacheSize.height;
            transform.Scale(a, b);
            if (m_StretchHorizontally)
            {
                // The snapped width moves into the transform, and width goes back to the plain
                // size so that the clip does not count it twice. With a size of 100 and a snapped
                // width of 101, the factor is 1.01 and the clip still ends at 101.
                transform.Scale(width / size.width, 1);
                width = size.width;
            }
            if (m_StretchVertically)
            {
                transform.Scale(1, height / size.height);
                height = size.height;
            }
            surface.GetSource().SetBitmap(m_Cache, 0, 0, kExtendNone, kFilterBilinear);
            path.Clear();
            path.Rectangle(0, 0, width / a, height / b);
            surface.ClipWithPath();
            if (m_Opacity == 1.0)
                surface.Paint();
            else
                surface.PaintWithAlpha(m_Opacity);
            break;
        }
        case kDrawStretch:
        {
            const auto [scaleX, scaleY] = surface.GetDeviceScale();
            PrepareStretchCache(scaleX, scaleY);
            const Core::C2DSize cacheSize = m_Cache.GetSize();
            if (IsEmpty(cacheSize))
                break;
            // The cache was sized from the unsnapped area, while width and height may be snapped;
            // this factor absorbs the difference. A cache 200 wide drawn at width 100 gives 0.5.
            transform.Scale(width / cacheSize.width, height / cacheSize.height);
            surface.GetSource().SetBitmap(m_Cache, 0, 0, kExtendNone, kFilterBilinear);
            path.Clear();
            path.Rectangle(0, 0, cacheSize.width, cacheSize.height);
            surface.ClipWithPath();
            surface.PaintWithAlpha(m_Opacity);
            break;
        }
        default:
            break;
        }
    }
    surface.RestoreState();
}

void CImageGraphics::PrepareTileCache(double scale)
{
    if (scale == m_CachedTileScale && !m_CacheDirty)
        return;
    m_CachedTileScale = scale;
    ISharedImageResource& resource = m_Catalog.GetResource(0);
    // Owned only for this call; the cache keeps painted copies, not the bitmap itself.
    std::unique_ptr<ISharedBitmap> bitmap(resource.GetBitmap(scale));
    if (!bitmap)
    {
        // Nothing to repeat: the tile shows nothing.
        if (m_CacheDirty)
        {
            m_Cache.Clear();
            m_CacheDirty = false;
        }
        return;
    }
    const Core::C2DSize imageSize = GetImageSize();
    const Core::C2DSize bitmapSize = bitmap->GetSize();
    const Core::C2DSize size = GetSize();
    if (!IsEmpty(imageSize))
    {
        // The cache covers the area at the bitmap's own resolution. An area 300 wide, a picture 50
        // wide and a bitmap 100 wide give 600 pixels, which is six copies side by side.
        const Core::C2DSize wanted(
            RoundPositiveSide(static_cast<double>(size.width) * bitmapSize.width / imageSize.width),
            RoundPositiveSide(static_cast<double>(size.height) * bitmapSize.height / imageSize.height));
        // A new scale by itself does not cause a repaint; it does so through the different cache
        // size it leads to.
        if (wanted != m_Cache.GetSize())
        {
            m_Cache.SetSize(wanted);
            m_CacheDirty = true;
        }
    }
    if (m_CacheDirty)
    {
        std::unique_ptr<IDrawSurface> cacheSurface(m_Cache.CreateDrawSurface());
        if (cacheSurface)
        {
            // Copies of the picture from the top-left corner, over what the cache held.
            cacheSurface->GetSource().SetBitmap(*bitmap, 0, 0, kExtendRepeat, kFilterBilinear);
            cacheSurface->Paint();
        }
        m_CacheDirty = false;
    }
}

void CImageGraphics::PrepareStretchCache(double scaleX, double scaleY)
{
    const Core::C2DSize size = GetSize();
    // An area of 100 by 40 at scales 1.5 and 2 needs 150 by 80 pixels. The scales matter only
    // through this size, so unlike for tiles none is remembered.
    const Core::C2DSize wanted(RoundPositiveSide(size.width * scaleX),
                               RoundPositiveSide(size.height * scaleY));
    if (wanted != m_Cache.GetSize())
    {
        m_Cache.SetSize(wanted);
        m_CacheDirty = true;
    }
    else if (!m_CacheDirty)
        return;
    // A picture that changed at the same cache size must not show over the old one.
    m_Cache.Clear();
    std::unique_ptr<IDrawSurface> cacheSurface(m_Cache.CreateDrawSurface());
    const Core::C2DSize imageSize = GetImageSize();
    if (cacheSurface && !IsEmpty(imageSize))
    {
        const Core::C2DSize cacheSize = m_Cache.GetSize();
        // Maps the whole picture onto the whole cache: 50 units across 150 pixels draw at a factor
        // of 3.
        cacheSurface->GetTransform().Scale(static_cast<double>(cacheSize.width) / imageSize.width,
                                           static_cast<double>(cacheSize.height) / imageSize.height);
        ISharedImageResource& resource = m_Catalog.GetResource(0);
        resource.SetScaledDrawingHint(true);
        resource.Draw(*cacheSurface);
        resource.SetScaledDrawingHint(false);
    }
    cacheSurface.reset();
    m_CacheDirty = false;
}

bool CImageGraphics::HitTest(const Core::C2DPoint& point)
{
    const Core::C2DPoint origin(0, 0);
    switch (m_DrawMode)
    {
    case kDrawNormal:
        return m_Catalog.HitTest(0, point, origin);
    case kDrawTile:
    {
        const Core::C2DSize imageSize = GetImageSize();
        // An empty picture would make the remainders below divide by zero. With a picture 10 wide,
        // x = 23 is tested at 3, inside the third tile.
        if (IsEmpty(imageSize))
            return false;
        // The remainder keeps the dividend's sign: points left of or above the area miss.
        return m_Catalog.HitTest(0, Core::C2DPoint(point.x % imageSize.width, point.y % imageSize.height),
                                 origin);
    }
    case kDrawStretch:
    {
        const Core::C2DSize size = GetSize();
        if (IsEmpty(size))
            return false;
        // From the area back into the picture by the exact ratio of the two sizes.
        const Core::C2DSize imageSize = GetImageSize();
        // In an area 200 wide over a picture 100 wide, x = 50 is tested at 25. The product is
        // formed in double, so it cannot overflow 32 bits before the division.
        const Core::C2DPoint inImage(static_cast<std::int32_t>(std::lround(static_cast<double>(point.x) *
                                                                           imageSize.width / size.width)),
                                     static_cast<std::int32_t>(std::lround(static_cast<double>(point.y) *
                                                                           imageSize.height / size.height)));
        return m_Catalog.HitTest(0, inImage, origin);
    }
    default:
        return false;
    }
}

bool CImageGraphics::SetOpacity(double opacity)
{
    // These modes apply the opacity when the finished cache is painted, so any value is accepted
    // and the cache need not be rebuilt.
    if (m_DrawMode == kDrawTile || m_DrawMode == kDrawStretch)
    {
        m_Opacity = opacity;
        return true;
    }
    // The resource draws itself in the normal mode, so it has to accept the value; if it refuses,
    // 1.0 is recorded and the caller gets false.
    if (m_Catalog.SetOpacity(0, opacity))
    {
        m_Opacity = opacity;
        return true;
    }
    m_Opacity = 1.0;
    return false;
}

bool CImageGraphics::IsTransparent()
{
    if (m_Catalog.HasTransparency(0))
        return true;
    // Both modes spread the picture over the entire area, so the size comparison below does not
    // apply to them.
    if (m_DrawMode == kDrawTile || m_DrawMode == kDrawStretch)
        return false;
    const Core::C2DSize imageSize = GetImageSize();
    const Core::C2DSize size = GetSize();
    // A smaller picture leaves part of the area uncovered: 80 by 50 in an area of 100 by 50 counts
    // as transparent.
    return imageSize.width < size.width || imageSize.height < size.height;
}

} // namespace Corvel::Graphics
