/*
 * Folds the button states of a widget's mouse events into one bit mask and signals when the mask
 * changes. Button events recompute it in full, and leaving the widget may clear it; both paths end
 * in Store.
 */
#include "AppEngine/SkinUI/CWidgetMouseButtonsState.h"

#include "GUI/IWidgetBase.h"

namespace Corvel::AppEngine
{

CWidgetMouseButtonsState::CWidgetMouseButtonsState(GUI::IWidgetBase& widget) : m_Widget(widget)
{
    m_Widget.GetMouseButtonEvent().Connect(m_ButtonCommand);
    m_Widget.GetMouseOverChangedEvent().Connect(m_OverCommand);
}

CWidgetMouseButtonsState::~CWidgetMouseButtonsState()
{
    m_Widget.GetMouseButtonEvent().DisconnectAll(&m_ButtonCommand);
    m_Widget.GetMouseOverChangedEvent().DisconnectAll(&m_OverCommand);
}

void CWidgetMouseButtonsState::OnButton(const GUI::IMouseEvent& event)
{
    auto& mouse = const_cast<GUI::IMouseEvent&>(event);
    // Buttons 0 and 2 held together give 1 + 4 = 5.
    Store((mouse.IsButtonDown(0) ? 1 : 0) + (mouse.IsButtonDown(1) ? 2 : 0) + (mouse.IsButtonDown(2) ? 4 : 0));
}

void CWidgetMouseButtonsState::OnMouseOverChanged()
{
    if (!m_Widget.IsMouseOver() && !m_Widget.HasMouseCapture())
        Store(0);
}

void CWidgetMouseButtonsState::Store(int state)
{
    // Repeated events with the same buttons stay silent.
    if (state == m_State)
        return;
    m_State = state;
    m_Changed.Notify();
}

} // namespace Corvel::AppEngine
