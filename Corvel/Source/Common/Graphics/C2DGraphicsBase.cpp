#include "Graphics/C2DGraphicsBase.h"

#include "Graphics/DrawingHelpers.h"

#include <algorithm>

namespace Corvel::Graphics
{

bool C2DGraphicsBase::SetOpacity(double)
{
    return false;
}

CRedrawEvent& C2DGraphicsBase::GetRedrawEvent()
{
    return m_RedrawEvent;
}

void C2DGraphicsBase::ExcludeFromClip(IDrawSurface& surface, const Core::C2DPoint& origin,
                                      const Core::C2DRectangle& area)
{
    if (IsTransparent())
        return;
    const Core::C2DRectangle covered = Core::C2DRectangle(origin, GetSize()).Intersect(area);
    if (covered.width > 0 && covered.height > 0)
        ExcludeClipRectangle(surface, covered);
}

void C2DGraphicsBase::SetScaleFactor(double) {}

void C2DGraphicsBase::SetSize(const Core::C2DSize& size)
{
    // Compared as passed: (-3, 5) on (0, 5) still stores and notifies.
    if (size == m_Size)
        return;
    m_Size = Core::C2DSize(std::max(size.width, 0), std::max(size.height, 0));
    m_SizeChangedEvent.Notify();
}

Core::C2DSize C2DGraphicsBase::GetSize() const
{
    return m_Size;
}

Core::IEventProvider& C2DGraphicsBase::GetSizeChangedEvent()
{
    return m_SizeChangedEvent;
}

void C2DGraphicsBase::NotifyRedraw()
{
    NotifyRedraw(Core::C2DRectangle(0, 0, m_Size.width, m_Size.height));
}

void C2DGraphicsBase::NotifyRedraw(const Core::C2DRectangle& area)
{
    m_RedrawEvent.Notify(area);
}

} // namespace Corvel::Graphics
