/*
 * Passes each widget event on to one wrapped target, or drops it when there is none. An override
 * that skips the version here therefore cuts the wrapped target off from that event.
 */
#include "GUI/CWidgetEventsTarget.h"

namespace Corvel::GUI {

void CWidgetEventsTarget::OnSize(const ISizeEvent& event)
{
    if (m_Wrapped != nullptr)
        m_Wrapped->OnSize(event);
}

void CWidgetEventsTarget::OnMove(const IPositionEvent& event)
{
    if (m_Wrapped != nullptr)
        m_Wrapped->OnMove(event);
}

void CWidgetEventsTarget::OnEnable(const IEnableEvent& event)
{
    if (m_Wrapped != nullptr)
        m_Wrapped->OnEnable(event);
}

void CWidgetEventsTarget::OnOtherEvent(const IEvent& event)
{
    if (m_Wrapped != nullptr)
        m_Wrapped->OnOtherEvent(event);
}

bool CWidgetEventsTarget::OnCreate(const IEvent& event)
{
    // A false from the wrapped target is handed back unchanged; CWindow::CreateNative, for one,
    // destroys the new window on it.
    return m_Wrapped == nullptr || m_Wrapped->OnCreate(event);
}

void CWidgetEventsTarget::OnDestroy(const IEvent& event)
{
    if (m_Wrapped != nullptr)
        m_Wrapped->OnDestroy(event);
}

void CWidgetEventsTarget::OnNativeWindowChanged(const IEvent& event)
{
    if (m_Wrapped != nullptr)
        m_Wrapped->OnNativeWindowChanged(event);
}

} // namespace Corvel::GUI
