/*
 * Draws the selection outline at a movable place and reports the areas to repaint. The outline
 * holds only the size and m_Origin holds the place, so Draw translates the surface by m_Origin and
 * OnOutlineRedraw shifts the outline's own redraws by the same amount.
 */
#include "DataModel/GUIWidgets/CGUIXYZoomSelectorGraphics.h"

#include <algorithm>

#include "Graphics/IDrawSurface.h"
#include "Graphics/IDrawTransform.h"

namespace Corvel::DataModel::GUIWidgets
{

CGUIXYZoomSelectorGraphics::CGUIXYZoomSelectorGraphics()
{
    m_Outline.GetRedrawEvent().Connect(m_OutlineRedrawCommand);
}

CGUIXYZoomSelectorGraphics::~CGUIXYZoomSelectorGraphics()
{
    // The command is destroyed before m_Outline, so the outline's event has to let go of it first.
    m_Outline.GetRedrawEvent().DisconnectAll(&m_OutlineRedrawCommand);
}

void CGUIXYZoomSelectorGraphics::Draw(Graphics::IDrawSurface& surface)
{
    surface.SaveState();
    surface.GetTransform().Translate(m_Origin.x, m_Origin.y);
    m_Outline.Draw(surface);
    surface.RestoreState();
}

bool CGUIXYZoomSelectorGraphics::HitTest(const Core::C2DPoint&)
{
    return true;
}

bool CGUIXYZoomSelectorGraphics::SetOpacity(double opacity)
{
    return m_Outline.SetOpacity(opacity);
}

bool CGUIXYZoomSelectorGraphics::IsTransparent()
{
    return true;
}

void CGUIXYZoomSelectorGraphics::SetSelection(const Core::C2DRectangle& selection)
{
    const Core::C2DRectangle old = GetSelection();
    // Negative sizes become zero: a selection of (10, 10, -5, 8) is kept as (10, 10, 0, 8).
    const Core::C2DSize size(std::max(selection.width, 0), std::max(selection.height, 0));
    const bool moved = old.x != selection.x || old.y != selection.y;
    const bool resized = old.width != size.width || old.height != size.height;
    // Stored before the resize, because a redraw that the outline sends from SetSize is shifted by
    // m_Origin.
    m_Origin = Core::C2DPoint(selection.x, selection.y);
    if (resized)
        m_Outline.SetSize(size);
    if (!moved && !resized)
        return;
    // The old area has to be repainted too, or the outline would stay visible where it was.
    m_RedrawEvent.Notify(old);
    m_RedrawEvent.Notify(GetSelection());
}

Core::C2DRectangle CGUIXYZoomSelectorGraphics::GetSelection() const
{
    return Core::C2DRectangle(m_Origin, m_Outline.GetSize());
}

void CGUIXYZoomSelectorGraphics::OnOutlineRedraw(const Core::C2DRectangle& area)
{
    Core::C2DRectangle moved = area;
    moved.Offset(m_Origin);
    m_RedrawEvent.Notify(moved);
}

} // namespace Corvel::DataModel::GUIWidgets
