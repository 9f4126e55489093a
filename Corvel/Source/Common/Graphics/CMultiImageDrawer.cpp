/*
 * Draws one catalog picture, chosen by an index that drawing, hit tests, opacity and transparency
 * share. The helper that measures a whole catalog also serves the meter and film strip drawers.
 */
#include "Graphics/CMultiImageDrawer.h"

#include <algorithm>

namespace Corvel::Graphics
{

// Pictures of 30 x 10 and 20 x 40 give 30 x 40, a size neither has; an empty catalog gives 0 x 0.
Core::C2DSize GetMaxCatalogImageSize(const CImageCatalog& catalog)
{
    Core::C2DSize largest(0, 0);
    for (std::int32_t i = 0; i < catalog.GetCount(); ++i)
    {
        const Core::C2DSize size = catalog.GetImageSize(i);
        largest.width = std::max(largest.width, size.width);
        largest.height = std::max(largest.height, size.height);
    }
    return largest;
}

void CMultiImageDrawer::Draw(IDrawSurface& surface)
{
    const Core::C2DSize size = GetSize();
    m_Catalog.DrawPart(m_ImageIndex, surface, Core::C2DRectangle(0, 0, size.width, size.height),
                       Core::C2DPoint(0, 0));
}

bool CMultiImageDrawer::HitTest(const Core::C2DPoint& point)
{
    return m_Catalog.HitTest(m_ImageIndex, point, Core::C2DPoint(0, 0));
}

bool CMultiImageDrawer::SetOpacity(double opacity)
{
    return m_Catalog.SetOpacity(m_ImageIndex, opacity);
}

bool CMultiImageDrawer::IsTransparent()
{
    return m_Catalog.HasTransparency(m_ImageIndex);
}

void CMultiImageDrawer::SetImageIndex(int index)
{
    SetAndRedraw(m_ImageIndex, index);
}

Core::C2DSize CMultiImageDrawer::GetMaxImageSize() const
{
    return GetMaxCatalogImageSize(m_Catalog);
}

// Measures all entries, not just the current one, so the size need not change with the index. Fill
// the catalog first.
void CMultiImageDrawer::FitToImages()
{
    SetSize(GetMaxImageSize());
}

} // namespace Corvel::Graphics
