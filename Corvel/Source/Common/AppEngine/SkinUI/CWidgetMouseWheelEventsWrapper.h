#pragma once

#include "Containers/IDestroy.h"
#include "Core/CEventProvider.h"
#include "Core/TArgCommand.h"

namespace Corvel::GUI
{
class IMouseWheelEvent;
class IWidgetBase;
} // namespace Corvel::GUI

namespace Corvel::AppEngine
{

// Turns a widget's wheel events into one "up" or "down" notification per step, for the
// "<id>.mouse_wheel_up" and "<id>.mouse_wheel_down" events. The widget must outlive the
// holder. Main thread only.
class CWidgetMouseWheelEventsWrapper : public Core::IDestroy
{
public:
    explicit CWidgetMouseWheelEventsWrapper(GUI::IWidgetBase& widget);
    ~CWidgetMouseWheelEventsWrapper() override;
    CWidgetMouseWheelEventsWrapper(const CWidgetMouseWheelEventsWrapper&) = delete;
    CWidgetMouseWheelEventsWrapper& operator=(const CWidgetMouseWheelEventsWrapper&) = delete;

    Core::CEventProvider& GetUpEvent() { return m_Up; }
    Core::CEventProvider& GetDownEvent() { return m_Down; }

private:
    void OnWheel(const GUI::IMouseWheelEvent& event);

    GUI::IWidgetBase& m_Widget;
    Core::CEventProvider m_Up;
    Core::CEventProvider m_Down;
    Core::TArgCommand<CWidgetMouseWheelEventsWrapper, const GUI::IMouseWheelEvent&> m_WheelCommand{
        this, &CWidgetMouseWheelEventsWrapper::OnWheel};
};

} // namespace Corvel::AppEngine
