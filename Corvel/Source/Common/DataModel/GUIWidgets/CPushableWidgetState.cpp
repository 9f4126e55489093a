/*
 * Folds a widget's enabled, mouse-over and focus answers and a pushed flag into one value,
 * recomputed when the widget's own state or the flag changes.
 */
#include "DataModel/GUIWidgets/CPushableWidgetState.h"

namespace Corvel::DataModel::GUIWidgets
{

CPushableWidgetState::CPushableWidgetState(GUI::ILightWidget& widget) : m_Widget(widget)
{
    if (Core::TIValue<GUI::EWidgetState>* state = m_Widget.GetState())
        state->GetValueChangedEvent().Connect(m_UpdateCommand);
    Update();
}

CPushableWidgetState::~CPushableWidgetState()
{
    if (Core::TIValue<GUI::EWidgetState>* state = m_Widget.GetState())
        state->GetValueChangedEvent().DisconnectAll(&m_UpdateCommand);
}

bool CPushableWidgetState::Update()
{
    PushableWidget::EStateValue value = PushableWidget::kStateNormal;
    // The order is the precedence: a held but disabled widget gives 0, a focused one under the
    // mouse 3, not 2.
    if (!m_Widget.IsEnabled())
        value = PushableWidget::kStateDisabled;
    else if (m_Pushed)
        value = PushableWidget::kStatePushed;
    else if (m_Widget.IsMouseOver())
        value = PushableWidget::kStateMouseOver;
    else if (m_Widget.HasFocus())
        value = PushableWidget::kStateFocused;
    // Must be compared before SetValue; the first run has no value yet and counts as a change.
    const bool changed = !HasValue() || GetValue() != value;
    SetValue(value);
    return changed;
}

void CPushableWidgetState::SetPushed(bool pushed)
{
    if (pushed == m_Pushed)
        return;
    m_Pushed = pushed;
    Update();
    m_PushedChanged.Notify();
}

} // namespace Corvel::DataModel::GUIWidgets
