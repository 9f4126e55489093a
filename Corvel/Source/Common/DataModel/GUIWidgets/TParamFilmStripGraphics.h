#pragma once

#include <algorithm>
#include <cmath>

#include "Core/TArgCommand.h"
#include "Core/TCommand.h"
#include "DataModel/IParamViewer.h"
#include "DataModel/TIValue.h"
#include "Graphics/C2DGraphicsBase.h"
#include "Graphics/CMultiFilmStripDrawer.h"

namespace Corvel::Graphics
{
class ISharedImageResource;
}

namespace Corvel::DataModel::GUIWidgets
{

// Shows a parameter as one frame of a film strip, with one strip per state value: the frame
// follows the viewer's position, the strip the state. The number of images also fixes the
// viewer's number of positions. The viewer and the state outlive the graphics.
template <class TState, int kStateImages>
class TParamFilmStripGraphics : public Graphics::C2DGraphicsBase
{
public:
    TParamFilmStripGraphics(Controls::IParamViewer& viewer, Core::TIValue<TState>& state)
        : m_Viewer(viewer), m_State(state)
    {
        m_Drawer.GetCatalog().SetCount(kStateImages);
        m_Drawer.SetFrameCount(m_ImagesCount);
        m_Viewer.GetPositionChangedEvent().Connect(m_ChangeCommand);
        m_State.GetValueChangedEvent().Connect(m_ChangeCommand);
        m_Drawer.GetRedrawEvent().Connect(m_Forwarder);
        OnChange();
    }
    ~TParamFilmStripGraphics() override
    {
        m_Drawer.GetRedrawEvent().DisconnectAll(&m_Forwarder);
        m_State.GetValueChangedEvent().DisconnectAll(&m_ChangeCommand);
        m_Viewer.GetPositionChangedEvent().DisconnectAll(&m_ChangeCommand);
    }

    void Draw(Graphics::IDrawSurface& surface) override { m_Drawer.Draw(surface); }
    bool HitTest(const Core::C2DPoint& point) override { return m_Drawer.HitTest(point); }
    bool SetOpacity(double opacity) override { return m_Drawer.SetOpacity(opacity); }
    bool IsTransparent() override { return m_Drawer.IsTransparent(); }
    // The drawer and the graphics take the size (negative parts become 0).
    void SetSize(const Core::C2DSize& size) override
    {
        const Core::C2DSize kept(std::max(size.width, 0), std::max(size.height, 0));
        m_Drawer.SetSize(kept);
        C2DGraphicsBase::SetSize(kept);
    }

    void SetImagesCount(int count)
    {
        m_Drawer.GetCatalog().SetCount(kStateImages);
        m_Viewer.SetStepsCount(count);
        m_ImagesCount = count;
        m_Drawer.SetFrameCount(count);
        OnChange();
    }
    int GetImagesCount() const { return m_ImagesCount; }
    // Takes ownership of both (the mask may be null); the index is a state value.
    void SetImage(int stateIndex, Graphics::ISharedImageResource* image, Graphics::ISharedImageResource* mask)
    {
        m_Drawer.GetCatalog().SetImage(stateIndex, image, mask);
        NotifyRedraw();
    }
    void SetImageOrientation(bool vertical) { m_Drawer.SetVertical(vertical); }
    // The size of one frame of the largest strip.
    void UpdateSize()
    {
        m_Drawer.FitToFrames();
        C2DGraphicsBase::SetSize(m_Drawer.GetSize());
    }

    Graphics::CMultiFilmStripDrawer& GetDrawer() { return m_Drawer; }

private:
    void OnChange()
    {
        // Half-way between two frames shows the upper one.
        const double frame = std::trunc((m_ImagesCount - 1) * m_Viewer.GetPosition() + 0.5);
        m_Drawer.SetFrameIndex(std::clamp(static_cast<int>(frame), 0, std::max(m_ImagesCount - 1, 0)));
        m_Drawer.SetImageIndex(m_State.GetValue());
    }
    void OnDrawerRedraw(const Core::C2DRectangle&) { NotifyRedraw(); }

    Controls::IParamViewer& m_Viewer;
    Core::TIValue<TState>& m_State;
    Graphics::CMultiFilmStripDrawer m_Drawer;
    int m_ImagesCount = 2;
    Core::TCommand<TParamFilmStripGraphics> m_ChangeCommand{this, &TParamFilmStripGraphics::OnChange};
    Core::TArgCommand<TParamFilmStripGraphics, const Core::C2DRectangle&> m_Forwarder{
        this, &TParamFilmStripGraphics::OnDrawerRedraw};
};

} // namespace Corvel::DataModel::GUIWidgets
