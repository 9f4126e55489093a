/*
 * An undrawn slider whose pixel range follows its size: the graphics' size event runs
 * OnSizeChanged, which passes the length along the orientation to the mouse and keyboard controls.
 * A range given through SetPixelRange therefore lasts until the next size change.
 */
#include "DataModel/GUIWidgets/CGUIInvisibleParamLinearSlider.h"

namespace Corvel::DataModel::GUIWidgets
{

CGUIInvisibleParamLinearSlider::CGUIInvisibleParamLinearSlider(ControlledObject* object,
                                                               System::ITimerProvider* timers)
    : m_Control(object), m_MouseControl(CLightWidget::GetMouseTarget(), *this, m_Control, &m_State, timers, nullptr),
      m_KeyboardControl(CLightWidget::GetKeyboardTarget(), *this, m_Control)
{
    m_Graphics.SetTransparent(true);
    m_Graphics.SetHitInside(true);
    ConnectGraphics();
    SetFocusOnMouseEnter(true);
    m_Graphics.GetSizeChangedEvent().Connect(m_SizeCommand);
}

CGUIInvisibleParamLinearSlider::~CGUIInvisibleParamLinearSlider()
{
    // m_SizeCommand is declared after the graphics and is destroyed before them, so it leaves
    // their event first.
    m_Graphics.GetSizeChangedEvent().DisconnectAll(&m_SizeCommand);
    DisconnectGraphics();
}

void CGUIInvisibleParamLinearSlider::SetPixelRange(int range)
{
    m_MouseControl.SetPixelRange(range);
    m_KeyboardControl.SetPixelRange(range);
}

void CGUIInvisibleParamLinearSlider::OnSizeChanged()
{
    const Core::C2DSize size = m_Graphics.GetSize();
    // The orientation is read when the size changes, so set it before the size. At 200 x 20 a
    // horizontal slider gets a range of 200, a vertical one 20.
    SetPixelRange(m_MouseControl.IsHorizontal() ? size.width : size.height);
}

} // namespace Corvel::DataModel::GUIWidgets
