/*
 * Mirrors a widget's enabled flag as an active or inactive value, refreshed whenever the widget's
 * state changes.
 */
#include "DataModel/GUIWidgets/CInactiveWidgetState.h"

namespace Corvel::DataModel::GUIWidgets
{

CInactiveWidgetState::CInactiveWidgetState(GUI::ILightWidget& widget) : m_Widget(widget)
{
    // A widget may have no state object; the value then changes only through direct calls of
    // Update.
    if (Core::TIValue<GUI::EWidgetState>* state = m_Widget.GetState())
        state->GetValueChangedEvent().Connect(m_UpdateCommand);
    Update();
}

CInactiveWidgetState::~CInactiveWidgetState()
{
    if (Core::TIValue<GUI::EWidgetState>* state = m_Widget.GetState())
        state->GetValueChangedEvent().DisconnectAll(&m_UpdateCommand);
}

bool CInactiveWidgetState::Update()
{
    const InactiveWidget::EStateValue value =
        m_Widget.IsEnabled() ? InactiveWidget::kStateActive : InactiveWidget::kStateInactive;
    // The first call has nothing to compare with and counts as a change.
    const bool changed = !HasValue() || GetValue() != value;
    SetValue(value);
    return changed;
}

} // namespace Corvel::DataModel::GUIWidgets
