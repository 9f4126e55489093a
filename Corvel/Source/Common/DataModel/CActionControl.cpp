/*
 * Relays the events of a replaceable action as the control's own. Two relay commands are connected
 * to the current action, and Connect moves them from the old action to the new one before it
 * notifies.
 */
#include "DataModel/CActionControl.h"

namespace Corvel::DataModel::Controls {

CActionControl::CActionControl(Objects::IConstAction* action)
    : m_EnableRelay(this, &CActionControl::OnActionEnableChanged)
    , m_InfoRelay(this, &CActionControl::OnActionInfoChanged)
{
    Connect(action);
}

CActionControl::~CActionControl()
{
    DetachRelays();
}

bool CActionControl::IsEnabled() const
{
    return m_pAction != nullptr && m_pAction->IsEnabled();
}

Core::IEventProvider& CActionControl::GetEnableChangedEvent() const
{
    return m_EnableChangedEvent;
}

void CActionControl::Connect(Objects::IConstAction* action)
{
    // Read before m_pAction changes, as IsEnabled asks the current action. Replacing one disabled
    // action by another therefore sends no enable-changed.
    const bool wasEnabled = IsEnabled();
    DetachRelays();
    m_pAction = action;
    if (action == nullptr)
        return;
    action->GetEnableChangedEvent().Connect(m_EnableRelay);
    action->GetInfo().GetEventProvider().Connect(m_InfoRelay);
    m_ActionChangedEvent.Notify();
    if (IsEnabled() != wasEnabled)
        m_EnableChangedEvent.Notify();
    m_DescriptorChangedEvent.Notify();
}

void CActionControl::Disconnect()
{
    DetachRelays();
    m_pAction = nullptr;
}

// Works on the action still stored in m_pAction, so it must run before the pointer is replaced and
// while that action is alive. It leaves the pointer itself alone.
void CActionControl::DetachRelays()
{
    if (m_pAction == nullptr)
        return;
    m_pAction->GetEnableChangedEvent().DisconnectAll(&m_EnableRelay);
    m_pAction->GetInfo().GetEventProvider().DisconnectAll(&m_InfoRelay);
}

void CActionControl::OnActionEnableChanged()
{
    m_EnableChangedEvent.Notify();
}

void CActionControl::OnActionInfoChanged()
{
    m_DescriptorChangedEvent.Notify();
}

} // namespace Corvel::DataModel::Controls
