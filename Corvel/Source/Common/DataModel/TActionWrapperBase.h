#pragma once

#include "Core/CEventProvider.h"
#include "Core/IEventProvider.h"
#include "Core/TCommand.h"
#include "DataModel/CActionInfo.h"
#include "DataModel/IAction.h"

#include <cstdint>

namespace Corvel::DataModel::Objects {

// What an action over one operation of a host object keeps whatever way it runs the
// operation: its descriptor, its enabled state (the host's when the host offers a getter,
// else its own, passed on to the host's setter when given) and the count of runs under way, with their events. The host's enabled
// event, when given, reaches this action's listeners. The host must outlive the action.
template <class Host, class EnabledEventGetter>
class TActionWrapperBase : public virtual IAction
{
public:
    using EnabledGetter = bool (Host::*)() const;
    using EnabledSetter = void (Host::*)(bool);

    TActionWrapperBase(const TActionWrapperBase&) = delete;
    TActionWrapperBase& operator=(const TActionWrapperBase&) = delete;

    bool IsEnabled() const override
    {
        if (m_pHost != nullptr && m_IsEnabled != nullptr)
            m_Enabled = (m_pHost->*m_IsEnabled)();
        return m_Enabled;
    }

    Core::IEventProvider& GetEnableChangedEvent() const override { return m_EnabledChangedEvent; }
    bool IsExecuting() const override { return m_RunCount != 0; }
    Core::IEventProvider& GetExecutionEvent() const override { return m_RunningChangedEvent; }
    const IConstActionInfo& GetInfo() const override { return m_Info; }
    // The writable face, through which the creator names the action.
    CActionInfo& GetInfo() { return m_Info; }

    void SetEnabled(bool enabled) override
    {
        // A host that changed on its own must not make a real change look like none.
        IsEnabled();
        if (enabled == m_Enabled)
            return;
        m_Enabled = enabled;
        if (m_pHost != nullptr && m_SetEnabled != nullptr)
        {
            (m_pHost->*m_SetEnabled)(enabled);
            // The host tells its own event, which the listener relays.
            if (m_GetEnabledEvent != nullptr)
                return;
        }
        m_EnabledChangedEvent.Notify();
    }

protected:
    TActionWrapperBase(Host* host, EnabledGetter isEnabled, EnabledEventGetter enabledEvent,
                       EnabledSetter setEnabled = nullptr)
        : m_pHost(host),
          m_IsEnabled(isEnabled),
          m_SetEnabled(setEnabled),
          m_GetEnabledEvent(enabledEvent),
          m_HostEnabledListener(this, &TActionWrapperBase::OnHostEnabledChanged)
    {
        if (m_pHost != nullptr && m_GetEnabledEvent != nullptr)
            (m_pHost->*m_GetEnabledEvent)().Connect(m_HostEnabledListener);
    }

    ~TActionWrapperBase() override
    {
        if (m_pHost != nullptr && m_GetEnabledEvent != nullptr)
            (m_pHost->*m_GetEnabledEvent)().DisconnectAll(&m_HostEnabledListener);
    }

    // Only the outermost of nested runs is announced.
    void BeginRun()
    {
        if (m_RunCount++ == 0)
            m_RunningChangedEvent.Notify();
    }
    void EndRun()
    {
        if (--m_RunCount == 0)
            m_RunningChangedEvent.Notify();
    }

    Host* m_pHost;
    mutable Core::CEventProvider m_EnabledChangedEvent;
    mutable bool m_Enabled = true;

private:
    void OnHostEnabledChanged() { m_EnabledChangedEvent.Notify(); }

    CActionInfo m_Info;
    EnabledGetter m_IsEnabled;
    EnabledSetter m_SetEnabled;
    EnabledEventGetter m_GetEnabledEvent;
    mutable Core::CEventProvider m_RunningChangedEvent;
    Core::TCommand<TActionWrapperBase> m_HostEnabledListener;
    std::int32_t m_RunCount = 0;
};

} // namespace Corvel::DataModel::Objects
