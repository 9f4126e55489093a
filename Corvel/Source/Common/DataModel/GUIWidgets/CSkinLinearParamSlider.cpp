/*
 * Joins a parameter control, skin graphics and the mouse and keyboard targets into one slider.
 * When the graphics change size, the pixel range of both targets is computed again from the track.
 */
#include "DataModel/GUIWidgets/CSkinLinearParamSlider.h"

namespace Corvel::DataModel::GUIWidgets
{

// The qualified calls fetch the base class's targets as delegates; the overrides would return the
// members being constructed here.
CSkinLinearParamSlider::CSkinLinearParamSlider(ControlledObject* object, System::ITimerProvider* timers)
    : m_Control(object), m_Graphics(m_Control, *CLightWidget::GetState()),
      m_MouseControl(CLightWidget::GetMouseTarget(), *this, m_Control, &m_State, timers, &m_Graphics),
      m_KeyboardControl(CLightWidget::GetKeyboardTarget(), *this, m_Control)
{
    SetFocusOnMouseEnter(true);
    ConnectGraphics();
    m_Graphics.GetSizeChangedEvent().Connect(m_SizeCommand);
}

CSkinLinearParamSlider::~CSkinLinearParamSlider()
{
    m_Graphics.GetSizeChangedEvent().DisconnectAll(&m_SizeCommand);
    DisconnectGraphics();
}

void CSkinLinearParamSlider::SetOrientation(bool horizontal)
{
    m_Graphics.GetTrack().SetHorizontal(horizontal);
    m_MouseControl.SetOrientation(horizontal);
}

void CSkinLinearParamSlider::SetPixelRange(int range)
{
    m_MouseControl.SetPixelRange(range);
    m_KeyboardControl.SetPixelRange(range);
}

void CSkinLinearParamSlider::UpdatePixelRange()
{
    const CMultiBitmapLinearDrawer& track = m_Graphics.GetTrack();
    const Core::C2DSize size = track.GetSize();
    // A horizontal track 200 wide with margins of 10 and 10 gives a range of 180.
    SetPixelRange((track.IsHorizontal() ? size.width : size.height) - track.GetStartMargin() - track.GetEndMargin());
}

} // namespace Corvel::DataModel::GUIWidgets
