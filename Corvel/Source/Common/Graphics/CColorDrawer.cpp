/*
 * Fills its whole area with one colour at a settable opacity and answers every hit test alike,
 * whatever the point. The constructor folds the mouse flag into the colour's fourth byte,
 * replacing what the caller passed there.
 */
#include "Graphics/CColorDrawer.h"

#include "Graphics/DrawingHelpers.h"

namespace Corvel::Graphics
{

CColorDrawer::CColorDrawer(const Core::CColor& color, bool mouseSensitive)
    : m_Color(color.r, color.g, color.b, mouseSensitive ? 1 : 0)
{
}

void CColorDrawer::Draw(IDrawSurface& surface)
{
    SetSurfaceColorFromBytes(surface, m_Color, m_Opacity);
    const Core::C2DSize size = GetSize();
    FillRectangle(surface, Core::C2DRectangle(0, 0, size.width, size.height));
}

bool CColorDrawer::HitTest(const Core::C2DPoint&)
{
    return m_Color.extra != 0;
}

bool CColorDrawer::SetOpacity(double opacity)
{
    m_Opacity = opacity;
    return true;
}

bool CColorDrawer::IsTransparent()
{
    return false;
}

void CColorDrawer::SetColor(const Core::CColor& color)
{
    // The fourth byte is left out of the comparison, and an unchanged colour asks for no redraw.
    if (color.r == m_Color.r && color.g == m_Color.g && color.b == m_Color.b)
        return;
    m_Color.r = color.r;
    m_Color.g = color.g;
    m_Color.b = color.b;
    NotifyRedraw();
}

Core::CColor CColorDrawer::GetColor() const
{
    return Core::CColor(m_Color.r, m_Color.g, m_Color.b, 0);
}

} // namespace Corvel::Graphics
