#pragma once

#include "Core/TArgCommand.h"
#include "Core/TCommand.h"
#include "DataModel/GUIWidgets/CPushableWidgetState.h"
#include "DataModel/IParamViewer.h"
#include "Graphics/C2DGraphicsBase.h"
#include "Graphics/CMultiFilmStripDrawer.h"

namespace Corvel::Graphics
{
class ISharedImageResource;
}

namespace Corvel::DataModel::GUIWidgets
{

// Shows a parameter as one frame of a film strip, with one strip per widget state value:
// the frame follows the viewer's position, the strip the state. The number of images also
// fixes the viewer's number of positions. The viewer and the state outlive the graphics.
class CParamKnobGraphics : public Graphics::C2DGraphicsBase
{
public:
    CParamKnobGraphics(Controls::IParamViewer& viewer, Core::TIValue<PushableWidget::EStateValue>& state);
    ~CParamKnobGraphics() override;

    void Draw(Graphics::IDrawSurface& surface) override { m_Drawer.Draw(surface); }
    bool HitTest(const Core::C2DPoint& point) override { return m_Drawer.HitTest(point); }
    bool SetOpacity(double opacity) override { return m_Drawer.SetOpacity(opacity); }
    bool IsTransparent() override { return m_Drawer.IsTransparent(); }
    // The drawer and the graphics take the size (negative parts become 0).
    void SetSize(const Core::C2DSize& size) override;

    void SetImagesCount(int count);
    int GetImagesCount() const { return m_ImagesCount; }
    // Takes ownership of both (the mask may be null); the index is a state value.
    void SetImage(int stateIndex, Graphics::ISharedImageResource* image, Graphics::ISharedImageResource* mask);
    void SetImageOrientation(bool vertical) { m_Drawer.SetVertical(vertical); }
    // The size of one frame of the largest strip.
    void UpdateSize();

    Graphics::CMultiFilmStripDrawer& GetDrawer() { return m_Drawer; }

private:
    void OnChange();
    void OnDrawerRedraw(const Core::C2DRectangle&) { NotifyRedraw(); }

    Controls::IParamViewer& m_Viewer;
    Core::TIValue<PushableWidget::EStateValue>& m_State;
    Graphics::CMultiFilmStripDrawer m_Drawer;
    int m_ImagesCount = 2;
    Core::TCommand<CParamKnobGraphics> m_ChangeCommand{this, &CParamKnobGraphics::OnChange};
    Core::TArgCommand<CParamKnobGraphics, const Core::C2DRectangle&> m_Forwarder{this,
                                                                                &CParamKnobGraphics::OnDrawerRedraw};
};

} // namespace Corvel::DataModel::GUIWidgets
