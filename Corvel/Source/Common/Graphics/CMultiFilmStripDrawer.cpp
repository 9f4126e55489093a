/*
 * Shows one frame by moving a window of the drawable's size along a strip picture. Draw and
 * HitTest derive the window's offset from the same frame index, count and direction, and must
 * agree on it. The count is kept at 1 or more because it is a divisor throughout.
 */
#include "Graphics/CMultiFilmStripDrawer.h"

#include "Graphics/CMultiImageDrawer.h"

#include <algorithm>

namespace Corvel::Graphics
{

void CMultiFilmStripDrawer::Draw(IDrawSurface& surface)
{
    const Core::C2DSize size = GetSize();
    const Core::C2DSize strip = m_Catalog.GetImageSize(m_ImageIndex);
    // The offset keeps its fraction: frame 1 of 3 in a strip 100 high starts at 33.33, where
    // HitTest uses 33.
    double sx = 0, sy = 0;
    if (IsVertical())
        sy = static_cast<double>(m_FrameIndex) * strip.height / m_FrameCount;
    else
        sx = static_cast<double>(m_FrameIndex) * strip.width / m_FrameCount;
    m_Catalog.DrawPart(m_ImageIndex, surface, Geometry::Rectangle<double>(sx, sy, size.width, size.height),
                       Geometry::Point<double>(0, 0));
}

bool CMultiFilmStripDrawer::HitTest(const Core::C2DPoint& point)
{
    const Core::C2DSize size = GetSize();
    // Checked before the shift, since a point outside the frame would otherwise land in a
    // neighbouring one.
    if (point.x < 0 || point.x >= size.width || point.y < 0 || point.y >= size.height)
        return false;
    const Core::C2DSize strip = m_Catalog.GetImageSize(m_ImageIndex);
    Core::C2DPoint inStrip = point;
    // In 64 bits: a tall strip times a late frame index overflows an int.
    if (IsVertical())
        inStrip.y += static_cast<std::int32_t>(static_cast<std::int64_t>(strip.height) * m_FrameIndex / m_FrameCount);
    else
        inStrip.x += static_cast<std::int32_t>(static_cast<std::int64_t>(strip.width) * m_FrameIndex / m_FrameCount);
    return m_Catalog.HitTest(m_ImageIndex, inStrip, Core::C2DPoint(0, 0));
}

bool CMultiFilmStripDrawer::SetOpacity(double opacity)
{
    return m_Catalog.SetOpacity(m_ImageIndex, opacity);
}

bool CMultiFilmStripDrawer::IsTransparent()
{
    return m_Catalog.HasTransparency(m_ImageIndex);
}

void CMultiFilmStripDrawer::SetImageIndex(int index)
{
    if (index == m_ImageIndex)
        return;
    const int old = m_ImageIndex;
    // Stored even when no redraw follows, so later calls use the new entry.
    m_ImageIndex = index;
    if (!m_Catalog.SameSource(index, old))
        NotifyRedraw();
}

void CMultiFilmStripDrawer::SetFrameIndex(int index)
{
    SetAndRedraw(m_FrameIndex, index);
}

void CMultiFilmStripDrawer::SetFrameCount(int count)
{
    m_FrameCount = std::max(count, 1);
}

void CMultiFilmStripDrawer::FitToFrames()
{
    // Count and direction must be set first. The division drops a remainder: 100 pixels in 3
    // frames give 33.
    Core::C2DSize frame = GetMaxCatalogImageSize(m_Catalog);
    if (IsVertical())
        frame.height /= m_FrameCount;
    else
        frame.width /= m_FrameCount;
    SetSize(frame);
}

} // namespace Corvel::Graphics
