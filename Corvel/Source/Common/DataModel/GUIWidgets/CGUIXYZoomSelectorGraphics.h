#pragma once

#include "Core/TArgCommand.h"
#include "DataModel/GUIWidgets/C2DRectangleGraphics.h"
#include "DataModel/TArgEventProvider.h"
#include "Graphics/C2DGraphicsBase.h"

namespace Corvel::DataModel::GUIWidgets
{

// Shows the zoom selector's selection as an outline over the display beneath.
class CGUIXYZoomSelectorGraphics : public Graphics::C2DGraphicsBase
{
public:
    CGUIXYZoomSelectorGraphics();
    ~CGUIXYZoomSelectorGraphics() override;

    void Draw(Graphics::IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override;
    // Carries the selection's own rectangles rather than the whole drawer.
    Graphics::CRedrawEvent& GetRedrawEvent() override { return m_RedrawEvent; }

    // Redraws the old and the new selection when either moved or changed size.
    void SetSelection(const Core::C2DRectangle& selection);
    Core::C2DRectangle GetSelection() const;
    Graphics::C2DRectangleGraphics& GetOutline() { return m_Outline; }

private:
    // The outline's own redraws, moved to where the selection is.
    void OnOutlineRedraw(const Core::C2DRectangle& area);

    Graphics::C2DRectangleGraphics m_Outline;
    Core::C2DPoint m_Origin;
    Core::TArgEventProvider<const Core::C2DRectangle&> m_RedrawEvent;
    Core::TArgCommand<CGUIXYZoomSelectorGraphics, const Core::C2DRectangle&> m_OutlineRedrawCommand{
        this, &CGUIXYZoomSelectorGraphics::OnOutlineRedraw};
};

} // namespace Corvel::DataModel::GUIWidgets
