#pragma once

#include "Core/TArgCommand.h"
#include "Core/TCommand.h"
#include "DataModel/GUIWidgets/CInactiveWidgetState.h"
#include "DataModel/IParamViewer.h"
#include "Graphics/C2DGraphicsBase.h"
#include "Graphics/CMultiFilmStripDrawer.h"

namespace Corvel::Graphics
{
class ISharedImageResource;
}

namespace Corvel::DataModel::GUIWidgets
{

// A film-strip meter: the frame follows the viewer's position, the strip whether the widget
// is enabled. The number of images also fixes the viewer's number of positions. The viewer
// and the state outlive the graphics.
class CGUIImageParamMeterGraphics : public Graphics::C2DGraphicsBase
{
public:
    CGUIImageParamMeterGraphics(Controls::IParamViewer& viewer, Core::TIValue<InactiveWidget::EStateValue>& state);
    ~CGUIImageParamMeterGraphics() override;

    void Draw(Graphics::IDrawSurface& surface) override { m_Drawer.Draw(surface); }
    bool HitTest(const Core::C2DPoint& point) override { return m_Drawer.HitTest(point); }
    bool SetOpacity(double opacity) override { return m_Drawer.SetOpacity(opacity); }
    bool IsTransparent() override { return m_Drawer.IsTransparent(); }
    // The drawer and the graphics take the size (negative parts become 0).
    void SetSize(const Core::C2DSize& size) override;

    void SetImagesCount(int count);
    int GetImagesCount() const { return m_ImagesCount; }
    // Takes ownership of both (the mask may be null); the index is an inactive-state value.
    void SetImage(int stateIndex, Graphics::ISharedImageResource* image, Graphics::ISharedImageResource* mask);
    void SetImageOrientation(bool vertical) { m_Drawer.SetVertical(vertical); }
    // The size of one frame of the largest strip.
    void UpdateSize();

    Graphics::CMultiFilmStripDrawer& GetDrawer() { return m_Drawer; }

private:
    void OnChange();
    void OnDrawerRedraw(const Core::C2DRectangle&) { NotifyRedraw(); }

    Controls::IParamViewer& m_Viewer;
    Core::TIValue<InactiveWidget::EStateValue>& m_State;
    Graphics::CMultiFilmStripDrawer m_Drawer;
    int m_ImagesCount = 2;
    Core::TCommand<CGUIImageParamMeterGraphics> m_ChangeCommand{this, &CGUIImageParamMeterGraphics::OnChange};
    Core::TArgCommand<CGUIImageParamMeterGraphics, const Core::C2DRectangle&> m_Forwarder{
        this, &CGUIImageParamMeterGraphics::OnDrawerRedraw};
};

} // namespace Corvel::DataModel::GUIWidgets
