#include "AppEngine/SkinUI/CWidgetMouseWheelEventsWrapper.h"

#include "GUI/IWidgetBase.h"

namespace Corvel::AppEngine
{

CWidgetMouseWheelEventsWrapper::CWidgetMouseWheelEventsWrapper(GUI::IWidgetBase& widget) : m_Widget(widget)
{
    m_Widget.GetMouseWheelEvent().Connect(m_WheelCommand);
}

CWidgetMouseWheelEventsWrapper::~CWidgetMouseWheelEventsWrapper()
{
    m_Widget.GetMouseWheelEvent().DisconnectAll(&m_WheelCommand);
}

void CWidgetMouseWheelEventsWrapper::OnWheel(const GUI::IMouseWheelEvent& event)
{
    const int steps = const_cast<GUI::IMouseWheelEvent&>(event).GetDelta();
    for (int i = 0; i < steps; ++i)
        m_Up.Notify();
    for (int i = 0; i < -steps; ++i)
        m_Down.Notify();
}

} // namespace Corvel::AppEngine
