#pragma once

#include "Core/IUpdate.h"
#include "Core/TCommand.h"
#include "DataModel/TValue.h"
#include "GUI/ILightWidget.h"

namespace Corvel::DataModel::GUIWidgets
{

namespace PushableWidget
{
// The widget states plus the held one; image widgets keep one picture per value.
enum EStateValue : int
{
    kStateDisabled = 0,
    kStateNormal = 1,
    kStateFocused = 2,
    kStateMouseOver = 3,
    kStatePushed = 4
};
} // namespace PushableWidget

// A widget's interaction state as one value: its own state, overruled by a pushed flag
// that the widget's user control sets while the widget is held. A disabled widget shows
// disabled whatever the flag. The widget must outlive the state.
class CPushableWidgetState : public Core::TValue<PushableWidget::EStateValue>, public Core::IUpdate
{
public:
    explicit CPushableWidgetState(GUI::ILightWidget& widget);
    ~CPushableWidgetState() override;
    CPushableWidgetState(const CPushableWidgetState&) = delete;
    CPushableWidgetState& operator=(const CPushableWidgetState&) = delete;

    // Recomputes the value from the widget and the flag; true when it changed.
    bool Update() override;

    bool IsPushed() const { return m_Pushed; }
    void SetPushed(bool pushed);
    Core::IEventProvider& GetPushedChangedEvent() { return m_PushedChanged; }

private:
    Core::TCommand<CPushableWidgetState> m_UpdateCommand{this, &CPushableWidgetState::RunUpdate};
    GUI::ILightWidget& m_Widget;
    bool m_Pushed = false;
    Core::CEventProvider m_PushedChanged;

    void RunUpdate() { Update(); }
};

} // namespace Corvel::DataModel::GUIWidgets
