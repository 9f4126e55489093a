/*
 * Shows a position as a frame of a film strip and the widget's state as the choice of strip. The
 * viewer's and the state's change events share one command, while the drawer's redraw event goes
 * on through the forwarder. The drawer and the graphics base each hold a size, so every size
 * change here is made on both.
 */
#include "DataModel/GUIWidgets/CGUIImageParamMeterGraphics.h"

#include <algorithm>
#include <cmath>

namespace Corvel::DataModel::GUIWidgets
{

namespace
{
constexpr int kStateImages = 2;
}

CGUIImageParamMeterGraphics::CGUIImageParamMeterGraphics(Controls::IParamViewer& viewer,
                                                         Core::TIValue<InactiveWidget::EStateValue>& state)
    : m_Viewer(viewer), m_State(state)
{
    m_Drawer.GetCatalog().SetCount(kStateImages);
    m_Drawer.SetFrameCount(m_ImagesCount);
    m_Viewer.GetPositionChangedEvent().Connect(m_ChangeCommand);
    m_State.GetValueChangedEvent().Connect(m_ChangeCommand);
    m_Drawer.GetRedrawEvent().Connect(m_Forwarder);
    // The events report later changes only, so the first frame and strip are chosen here.
    OnChange();
}

CGUIImageParamMeterGraphics::~CGUIImageParamMeterGraphics()
{
    // The viewer and the state are only referenced, so their events must not keep a command that
    // dies with this object.
    m_Drawer.GetRedrawEvent().DisconnectAll(&m_Forwarder);
    m_State.GetValueChangedEvent().DisconnectAll(&m_ChangeCommand);
    m_Viewer.GetPositionChangedEvent().DisconnectAll(&m_ChangeCommand);
}

void CGUIImageParamMeterGraphics::SetSize(const Core::C2DSize& size)
{
    // A negative side becomes 0, so -5 x 20 is kept as 0 x 20.
    const Core::C2DSize kept(std::max(size.width, 0), std::max(size.height, 0));
    m_Drawer.SetSize(kept);
    C2DGraphicsBase::SetSize(kept);
}

void CGUIImageParamMeterGraphics::SetImagesCount(int count)
{
    // The viewer, m_ImagesCount and the drawer all need the new count before OnChange picks a
    // frame from it.
    m_Viewer.SetStepsCount(count);
    m_ImagesCount = count;
    m_Drawer.SetFrameCount(count);
    OnChange();
}

void CGUIImageParamMeterGraphics::SetImage(int stateIndex, Graphics::ISharedImageResource* image,
                                           Graphics::ISharedImageResource* mask)
{
    m_Drawer.GetCatalog().SetImage(stateIndex, image, mask);
    NotifyRedraw();
}

void CGUIImageParamMeterGraphics::UpdateSize()
{
    m_Drawer.FitToFrames();
    C2DGraphicsBase::SetSize(m_Drawer.GetSize());
}

void CGUIImageParamMeterGraphics::OnChange()
{
    // Half-way between two frames shows the upper one.
    const double frame = std::trunc((m_ImagesCount - 1) * m_Viewer.GetPosition() + 0.5);
    // With 5 images, position 0.4 gives 4 * 0.4 + 0.5 = 2.1 and so frame 2. The clamp holds
    // positions outside 0 to 1 on the end frames; its upper bound is at least 0, because
    // std::clamp needs ordered bounds even when there are no images.
    m_Drawer.SetFrameIndex(std::clamp(static_cast<int>(frame), 0, std::max(m_ImagesCount - 1, 0)));
    m_Drawer.SetImageIndex(m_State.GetValue());
}

} // namespace Corvel::DataModel::GUIWidgets
