#pragma once

#include "Containers/IDestroy.h"
#include "Core/CEventProvider.h"
#include "Core/TArgCommand.h"
#include "Core/TCommand.h"

namespace Corvel::GUI
{
class IMouseEvent;
class IWidgetBase;
} // namespace Corvel::GUI

namespace Corvel::AppEngine
{

// The mouse buttons held over a widget as one number, 1, 2 and 4 per button summed, for
// "<id>.mouse_down". Leaving the widget without holding the capture clears it, since the
// release then goes elsewhere. The widget must outlive the holder. Main thread only.
class CWidgetMouseButtonsState : public Core::IDestroy
{
public:
    explicit CWidgetMouseButtonsState(GUI::IWidgetBase& widget);
    ~CWidgetMouseButtonsState() override;
    CWidgetMouseButtonsState(const CWidgetMouseButtonsState&) = delete;
    CWidgetMouseButtonsState& operator=(const CWidgetMouseButtonsState&) = delete;

    // 0 to 7.
    double GetState() const { return m_State; }
    Core::IEventProvider& GetChangedEvent() { return m_Changed; }

private:
    void OnButton(const GUI::IMouseEvent& event);
    void OnMouseOverChanged();
    void Store(int state);

    GUI::IWidgetBase& m_Widget;
    int m_State = 0;
    Core::CEventProvider m_Changed;
    Core::TArgCommand<CWidgetMouseButtonsState, const GUI::IMouseEvent&> m_ButtonCommand{
        this, &CWidgetMouseButtonsState::OnButton};
    Core::TCommand<CWidgetMouseButtonsState> m_OverCommand{this, &CWidgetMouseButtonsState::OnMouseOverChanged};
};

} // namespace Corvel::AppEngine
