/*
 * Sets up a knob that draws nothing but is hit all over its rectangle. Its mouse and keyboard
 * controls act on the same m_Control, and SetPixelRange gives both the same range so that they
 * agree on the length of the course.
 */
#include "DataModel/GUIWidgets/CGUIInvisibleParamKnob.h"

namespace Corvel::DataModel::GUIWidgets
{

CGUIInvisibleParamKnob::CGUIInvisibleParamKnob(ControlledObject* object, System::ITimerProvider* timers)
    : m_Control(object), m_MouseControl(CLightWidget::GetMouseTarget(), *this, m_Control, &m_State, timers),
      m_KeyboardControl(CLightWidget::GetKeyboardTarget(), *this, m_Control)
{
    m_Graphics.SetTransparent(true);
    m_Graphics.SetHitInside(true);
    ConnectGraphics();
    SetFocusOnMouseEnter(true);
}

CGUIInvisibleParamKnob::~CGUIInvisibleParamKnob()
{
    DisconnectGraphics();
}

void CGUIInvisibleParamKnob::SetPixelRange(int range)
{
    m_MouseControl.SetPixelRange(range);
    m_KeyboardControl.SetPixelRange(range);
}

} // namespace Corvel::DataModel::GUIWidgets
