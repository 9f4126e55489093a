/*
 * Paints a linear meter by cutting matching pieces out of a filled and an empty picture and
 * joining them along one axis. GetFilledLength turns the value into a pixel length on which both
 * Draw and GetFilledRectangle build, so a change to the margin rules in one of these two must be
 * made in the other. DrawPiece drops pieces without area, which spares Draw a check for each
 * margin. The setters only store their argument, and the geometry is worked out afresh at each
 * call.
 */
#include "Graphics/CMultiBitmapLinearDrawer.h"

#include "Graphics/CMultiImageDrawer.h"

#include <algorithm>
#include <cmath>

namespace Corvel::DataModel::GUIWidgets
{

int CMultiBitmapLinearDrawer::GetFilledLength() const
{
    const Core::C2DSize size = GetSize();
    const int length = (m_Horizontal ? size.width : size.height) - m_StartMargin - m_EndMargin;
    // Adding 0.5 before the cast rounds to the nearest pixel: an axis of 100 with margins of 10
    // leaves 80, and a value of 0.33 gives 26.9, so 26. A value above 1 gives more than the free
    // length, which callers must expect.
    const float filled = static_cast<float>(length) * m_Value + 0.5f;
    // Skin data may hold any float: a NaN or a huge value must not reach the int cast.
    if (!(std::fabs(filled) < 1e9f))
        return 0;
    return static_cast<int>(filled);
}

void CMultiBitmapLinearDrawer::DrawPiece(const Graphics::CImageCatalog& catalog, Graphics::IDrawSurface& surface,
                                         const Core::C2DRectangle& piece) const
{
    // Margins wider than the meter, or a value outside [0, 1], leave pieces without area.
    if (piece.width <= 0 || piece.height <= 0)
        return;
    // Source and target use the same position, so pieces cut from either picture line up as if the
    // whole picture lay at (0, 0).
    catalog.DrawPart(m_ImageIndex, surface, piece, Core::C2DPoint(piece.x, piece.y));
}

void CMultiBitmapLinearDrawer::Draw(Graphics::IDrawSurface& surface)
{
    const Graphics::CImageCatalog& filled = m_Reversed ? m_Empty : m_Filled;
    const Graphics::CImageCatalog& empty = m_Reversed ? m_Filled : m_Empty;
    const Core::C2DSize size = GetSize();
    const int w = size.width, h = size.height, m1 = m_StartMargin, m2 = m_EndMargin;
    const int p = GetFilledLength();
    // The margins do not follow the rounded length. With 80 free pixels a value of 0.001 gives
    // length 0 yet fills the start margin, while 0.999 gives all 80 yet leaves the end margin
    // empty.
    const bool any = m_Value != 0.0f;
    const bool full = m_Value == 1.0f;
    if (m_Horizontal)
    {
        const int length = w - m1 - m2;
        DrawPiece(any ? filled : empty, surface, Core::C2DRectangle(0, 0, m1, h));
        if (p > 0 && h > 0)
        {
            // A picture wider than the meter gives its right-hand part.
            const int excess = std::max(filled.GetImageSize(m_ImageIndex).width - w, 0);
            // For a picture 120 wide, a meter 100 wide, a start margin of 10 and a length of 40,
            // the source runs from x 30 to 70 and lands at x 10. DrawPiece cannot do this, as it
            // takes one position for both.
            filled.DrawPart(m_ImageIndex, surface, Core::C2DRectangle(m1 + excess, 0, p, h), Core::C2DPoint(m1, 0));
        }
        DrawPiece(empty, surface, Core::C2DRectangle(m1 + p, 0, length - p, h));
        DrawPiece(full ? filled : empty, surface, Core::C2DRectangle(w - m2, 0, m2, h));
    }
    else
    {
        // The axis runs upwards, so the end margin is on top. With height 100, margins of 10 and
        // length 20, the empty piece covers y 10 to 70, the filled one 70 to 90 and the start
        // margin 90 to 100.
        const int length = h - m1 - m2;
        DrawPiece(full ? filled : empty, surface, Core::C2DRectangle(0, 0, w, m2));
        DrawPiece(empty, surface, Core::C2DRectangle(0, m2, w, length - p));
        DrawPiece(filled, surface, Core::C2DRectangle(0, m2 + length - p, w, p));
        DrawPiece(any ? filled : empty, surface, Core::C2DRectangle(0, h - m1, w, m1));
    }
}

Core::C2DRectangle CMultiBitmapLinearDrawer::GetFilledRectangle() const
{
    const Core::C2DSize size = GetSize();
    const int w = size.width, h = size.height, m1 = m_StartMargin, m2 = m_EndMargin;
    const int p = GetFilledLength();
    const bool any = m_Value != 0.0f;
    const bool full = m_Value == 1.0f;
    int covered;
    if (!m_Reversed)
    {
        covered = p + (any ? m1 : 0) + (full ? m2 : 0);
        covered = std::clamp(covered, 0, m_Horizontal ? w : h);
        return m_Horizontal ? Core::C2DRectangle(0, 0, covered, h) : Core::C2DRectangle(0, h - covered, w, covered);
    }
    // Reversed, the filled catalog paints the empty part and the margins the empty
    // pictures would take, at the far end of the axis.
    const int length = (m_Horizontal ? w : h) - m1 - m2;
    // With width 100, margins of 10 and value 0.5 this is 40 + 0 + 10 = 50, so x 50 to 100; value
    // 0 gives the full 100.
    covered = (length - p) + (any ? 0 : m1) + (full ? 0 : m2);
    covered = std::clamp(covered, 0, m_Horizontal ? w : h);
    return m_Horizontal ? Core::C2DRectangle(w - covered, 0, covered, h) : Core::C2DRectangle(0, 0, w, covered);
}

bool CMultiBitmapLinearDrawer::HitTest(const Core::C2DPoint& point)
{
    const Core::C2DSize image = m_Empty.GetImageSize(m_ImageIndex);
    bool inFilled;
    if (m_Horizontal)
        inFilled = point.x < static_cast<int>(std::lround(static_cast<double>(image.width) * m_Value));
    else
        inFilled = point.y >= static_cast<int>(std::lround(static_cast<double>(image.height) * m_Value));
    return (inFilled ? m_Filled : m_Empty).HitTest(m_ImageIndex, point, Core::C2DPoint(0, 0));
}

bool CMultiBitmapLinearDrawer::SetOpacity(double opacity)
{
    // Two separate calls, because joining them directly with && would skip the filled catalog when
    // the empty one reports false.
    const bool empty = m_Empty.SetOpacity(m_ImageIndex, opacity);
    const bool filled = m_Filled.SetOpacity(m_ImageIndex, opacity);
    return empty && filled;
}

bool CMultiBitmapLinearDrawer::IsTransparent()
{
    return m_Empty.HasTransparency(m_ImageIndex) || m_Filled.HasTransparency(m_ImageIndex);
}

void CMultiBitmapLinearDrawer::SetHorizontal(bool horizontal)
{
    SetAndRedraw(m_Horizontal, horizontal);
}

void CMultiBitmapLinearDrawer::SetStartMargin(int margin)
{
    SetAndRedraw(m_StartMargin, margin);
}

void CMultiBitmapLinearDrawer::SetEndMargin(int margin)
{
    SetAndRedraw(m_EndMargin, margin);
}

void CMultiBitmapLinearDrawer::SetValue(float value)
{
    SetAndRedraw(m_Value, value);
}

void CMultiBitmapLinearDrawer::SetImageIndex(int index)
{
    SetAndRedraw(m_ImageIndex, index);
}

void CMultiBitmapLinearDrawer::SetReversed(bool reversed)
{
    SetAndRedraw(m_Reversed, reversed);
}

Core::C2DSize CMultiBitmapLinearDrawer::GetMaxImageSize() const
{
    const Core::C2DSize empty = Graphics::GetMaxCatalogImageSize(m_Empty);
    const Core::C2DSize filled = Graphics::GetMaxCatalogImageSize(m_Filled);
    return Core::C2DSize(std::max(empty.width, filled.width), std::max(empty.height, filled.height));
}

void CMultiBitmapLinearDrawer::FitToImages()
{
    SetSize(GetMaxImageSize());
}

} // namespace Corvel::DataModel::GUIWidgets
