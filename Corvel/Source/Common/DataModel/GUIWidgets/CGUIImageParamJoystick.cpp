/*
 * Joins three parameter controls, a thumb picture and the mouse and keyboard controls that edit
 * them, and keeps the drag range of both in step with the picture's size and margins.
 */
#include "DataModel/GUIWidgets/CGUIImageParamJoystick.h"

#include <algorithm>

namespace Corvel::DataModel::GUIWidgets
{

CGUIImageParamJoystick::CGUIImageParamJoystick(ControlledObject* x, ControlledObject* y, ControlledObject* z,
                                               System::ITimerProvider* timers)
    : m_X(x), m_Y(y), m_Z(z),
      m_MouseControl(CLightWidget::GetMouseTarget(), *this, m_X, m_Y, m_Z, &m_State, timers),
      m_KeyboardControl(CLightWidget::GetKeyboardTarget(), *this, m_X, m_Y, m_Z)
{
    m_Graphics.GetSizeChangedEvent().Connect(m_ExtentCommand);
    m_Graphics.GetMarginChangedEvent().Connect(m_ExtentCommand);
    ConnectGraphics();
    SetFocusOnMouseEnter(true);
}

CGUIImageParamJoystick::~CGUIImageParamJoystick()
{
    DisconnectGraphics();
    // m_ExtentCommand is destroyed before m_Graphics, so the events must let go of it here.
    m_Graphics.GetMarginChangedEvent().DisconnectAll(&m_ExtentCommand);
    m_Graphics.GetSizeChangedEvent().DisconnectAll(&m_ExtentCommand);
}

void CGUIImageParamJoystick::SetZEnabled(bool enabled)
{
    m_MouseControl.SetFineEditDialogEnabled(enabled);
    m_KeyboardControl.SetFineEditDialogEnabled(enabled);
}

void CGUIImageParamJoystick::OnExtentChanged()
{
    const Core::C2DSize size = m_Graphics.GetSize();
    // Margins that leave no inner area stop that axis's drag instead of reversing it.
    const int width = std::max(size.width - 2 * m_Graphics.GetHMargin(), 0);
    const int height = std::max(size.height - 2 * m_Graphics.GetVMargin(), 0);
    m_MouseControl.SetXPixelRange(width);
    m_KeyboardControl.SetXPixelRange(width);
    m_MouseControl.SetYPixelRange(height);
    m_KeyboardControl.SetYPixelRange(height);
}

} // namespace Corvel::DataModel::GUIWidgets
