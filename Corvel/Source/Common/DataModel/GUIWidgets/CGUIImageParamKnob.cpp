#include "DataModel/GUIWidgets/CGUIImageParamKnob.h"

namespace Corvel::DataModel::GUIWidgets
{

CGUIImageParamKnob::CGUIImageParamKnob(ControlledObject* object, System::ITimerProvider* timers)
    : m_Control(object), m_MouseControl(CLightWidget::GetMouseTarget(), *this, m_Control, &m_State, timers),
      m_KeyboardControl(CLightWidget::GetKeyboardTarget(), *this, m_Control)
{
    ConnectGraphics();
    SetFocusOnMouseEnter(true);
    m_Graphics.SetImagesCount(2);
}

CGUIImageParamKnob::~CGUIImageParamKnob()
{
    DisconnectGraphics();
}

void CGUIImageParamKnob::SetPixelRange(int range)
{
    m_MouseControl.SetPixelRange(range);
    m_KeyboardControl.SetPixelRange(range);
}

} // namespace Corvel::DataModel::GUIWidgets
