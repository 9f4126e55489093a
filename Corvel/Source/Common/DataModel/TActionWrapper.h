#pragma once

#include "Core/CEventProvider.h"
#include "Core/IEventProvider.h"
#include "Core/TCommand.h"
#include "DataModel/CActionInfo.h"
#include "DataModel/IAction.h"

#include <cstdint>

namespace Corvel::DataModel::Objects {

// Presents one operation of a host object as an action, so that skins, scripts
// and widgets can trigger it by name and watch it run. The host's enabled state is
// used when the host offers accessors for it; otherwise the wrapper keeps its own.
// Execute runs the operation whatever the enabled state. The host must outlive
// the wrapper. Single-threaded: events notify on the calling thread.
template <class Host>
class TActionWrapper : public virtual IAction
{
public:
    using ExecuteOperation = void (Host::*)();
    using EnabledGetter = bool (Host::*)() const;
    using EnabledEventGetter = Core::IEventProvider& (Host::*)() const;
    using EnabledSetter = void (Host::*)(bool);

    TActionWrapper(Host* host, ExecuteOperation execute, EnabledGetter isEnabled = nullptr,
                   EnabledEventGetter enabledEvent = nullptr, EnabledSetter setEnabled = nullptr)
        : m_Execute(host, execute),
          m_pHost(host),
          m_IsEnabled(isEnabled),
          m_SetEnabled(setEnabled),
          m_GetEnabledEvent(enabledEvent),
          m_HostEnabledListener(this, &TActionWrapper::OnHostEnabledChanged)
    {
        // The host's own changes reach this wrapper's listeners.
        if (m_pHost != nullptr && m_GetEnabledEvent != nullptr)
            (m_pHost->*m_GetEnabledEvent)().Connect(m_HostEnabledListener);
    }

    ~TActionWrapper() override
    {
        if (m_pHost != nullptr && m_GetEnabledEvent != nullptr)
            (m_pHost->*m_GetEnabledEvent)().DisconnectAll(&m_HostEnabledListener);
    }

    TActionWrapper(const TActionWrapper&) = delete;
    TActionWrapper& operator=(const TActionWrapper&) = delete;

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

    void Execute() override
    {
        // Only the outermost of nested executions is announced.
        if (m_RunCount++ == 0)
            m_RunningChangedEvent.Notify();
        m_Execute.Execute();
        if (--m_RunCount == 0)
            m_RunningChangedEvent.Notify();
    }

private:
    void OnHostEnabledChanged() { m_EnabledChangedEvent.Notify(); }

    CActionInfo m_Info;
    Core::TCommand<Host> m_Execute;
    Host* m_pHost;
    EnabledGetter m_IsEnabled;
    EnabledSetter m_SetEnabled;
    EnabledEventGetter m_GetEnabledEvent;
    mutable Core::CEventProvider m_EnabledChangedEvent;
    mutable Core::CEventProvider m_RunningChangedEvent;
    Core::TCommand<TActionWrapper> m_HostEnabledListener;
    mutable bool m_Enabled = true;
    std::int32_t m_RunCount = 0;
};

} // namespace Corvel::DataModel::Objects
