/*
 * Presents a live widget as a drawable by forwarding each call to it or to its recursive drawer.
 * It keeps no size or state of its own, so SetSize resizes the widget itself.
 */
#include "AppEngine/SkinUI/CRecursiveWidgetGraphics.h"

#include "GUI/CWidgetBase.h"

namespace Corvel::AppEngine
{

void CRecursiveWidgetGraphics::Draw(Graphics::IDrawSurface& surface)
{
    m_Widget.GetRecursiveDrawer().Draw(surface);
}

bool CRecursiveWidgetGraphics::HitTest(const Core::C2DPoint& point)
{
    return m_Widget.GetRecursiveDrawer().HitTest(point);
}

bool CRecursiveWidgetGraphics::SetOpacity(double opacity)
{
    // A widget at 0.5 drawn with a requested 0.5 gets 0.25, so a translucent widget stays fainter
    // than an opaque one.
    return m_Widget.GetRecursiveDrawer().SetOpacity(m_Widget.GetOpacity() * opacity);
}

bool CRecursiveWidgetGraphics::IsTransparent()
{
    return m_Widget.IsTransparent();
}

Core::C2DSize CRecursiveWidgetGraphics::GetSize() const
{
    return m_Widget.GetSize();
}

void CRecursiveWidgetGraphics::SetSize(const Core::C2DSize& size)
{
    m_Widget.SetSize(size);
}

Core::IEventProvider& CRecursiveWidgetGraphics::GetSizeChangedEvent()
{
    return m_Widget.GetSizeChangedEvent();
}

} // namespace Corvel::AppEngine
