/*
 * Mirrors another thread's action with small commands run on either side: Invoke carries
 * connecting, fetching and executing to the source thread while the caller waits, and Post carries
 * the source's events back to the user's thread. Enable and info events set a stale flag; Update
 * later fetches what is flagged and notifies. Runs started here and runs reported by the source
 * share one counter, and listeners hear only its steps between 0 and 1.
 */
#include "DataModel/CConstActionMTProxy.h"

namespace Corvel::DataModel::Objects {

CConstActionMTProxy::CConstActionMTProxy(IConstAction& source, System::IThreadInvoker* userInvoker,
                                         System::IThreadInvoker& sourceInvoker)
    : m_ExecutionBegunCommand(this, &CConstActionMTProxy::ExecutionBegun)
    , m_ExecutionEndedCommand(this, &CConstActionMTProxy::ExecutionEnded)
    , m_UpdateCommand(this, &CConstActionMTProxy::Update)
    , m_FetchInfoCommand(this, &CConstActionMTProxy::FetchInfo)
    , m_FetchEnabledCommand(this, &CConstActionMTProxy::FetchEnabled)
    , m_ExecuteOnSourceCommand(this, &CConstActionMTProxy::ExecuteOnSource)
    , m_OnSourceExecutionChanged(this, &CConstActionMTProxy::OnSourceExecutionChanged)
    , m_OnSourceEnableChanged(this, &CConstActionMTProxy::OnSourceEnableChanged)
    , m_OnSourceInfoChanged(this, &CConstActionMTProxy::OnSourceInfoChanged)
    , m_ConnectCommand(this, &CConstActionMTProxy::Connect)
    , m_DisconnectCommand(this, &CConstActionMTProxy::Disconnect)
    , m_pUserInvoker(userInvoker)
    , m_pSourceInvoker(&sourceInvoker)
    , m_pSource(&source)
{
    // Connect has finished when Invoke returns, so a source that is already running shows as a
    // count of 1 below.
    m_pSourceInvoker->Invoke(&m_ConnectCommand, 0);
    if (m_ExecutionCount != 0)
        m_ExecutionEvent.Notify();
}

CConstActionMTProxy::~CConstActionMTProxy()
{
    // Revoked first so that commands already posted do not reach a proxy being destroyed; the
    // listeners are then detached on the source thread.
    m_PostGuard.Revoke();
    m_pSourceInvoker->Invoke(&m_DisconnectCommand, 0);
}

bool CConstActionMTProxy::IsEnabled() const { return m_Enabled; }

Core::IEventProvider& CConstActionMTProxy::GetEnableChangedEvent() const { return m_EnableChangedEvent; }

bool CConstActionMTProxy::IsExecuting() const { return m_ExecutionCount != 0; }

Core::IEventProvider& CConstActionMTProxy::GetExecutionEvent() const { return m_ExecutionEvent; }

const IConstActionInfo& CConstActionMTProxy::GetInfo() const { return m_Info; }

void CConstActionMTProxy::Execute()
{
    if (!m_Enabled)
        return;
    // Overlapping runs share the count: if a run of the source has already brought it to 1, it
    // goes to 2 and back to 1 here without a notification.
    if (m_ExecutionCount++ == 0)
        m_ExecutionEvent.Notify();
    m_pSourceInvoker->Invoke(&m_ExecuteOnSourceCommand, 0);
    if (--m_ExecutionCount == 0)
        m_ExecutionEvent.Notify();
}

void CConstActionMTProxy::Update()
{
    // Held during the notifications too, so EnableUpdates on another thread waits until they are
    // done.
    m_Lock.Lock();
    if (m_UpdatesEnabled.load())
    {
        // While updates are off the stale flags stay set, so the first Update after enabling
        // catches up.
        if (m_EnabledStale.load())
        {
            const bool wasEnabled = m_Enabled;
            m_pSourceInvoker->Invoke(&m_FetchEnabledCommand, 0);
            // If the source was switched off and on again before this fetch, the value is
            // unchanged and nobody is notified.
            if (m_Enabled != wasEnabled)
                m_EnableChangedEvent.Notify();
        }
        if (m_InfoStale.load())
        {
            m_pSourceInvoker->Invoke(&m_FetchInfoCommand, 0);
            static_cast<Core::CEventProvider&>(m_Info.GetEventProvider()).Notify();
        }
    }
    m_Lock.Unlock();
}

void CConstActionMTProxy::EnableUpdates(bool enabled)
{
    m_Lock.Lock();
    m_UpdatesEnabled.store(enabled);
    m_Lock.Unlock();
}

void CConstActionMTProxy::Connect()
{
    m_pSource->GetExecutionEvent().Connect(m_OnSourceExecutionChanged);
    m_pSource->GetEnableChangedEvent().Connect(m_OnSourceEnableChanged);
    m_pSourceInfoEvent = &m_pSource->GetInfo().GetEventProvider();
    m_pSourceInfoEvent->Connect(m_OnSourceInfoChanged);
    FetchInfo();
    FetchEnabled();
    // Counts the run under way, so that its end can bring the count back to 0.
    if (m_pSource->IsExecuting())
        ++m_ExecutionCount;
}

void CConstActionMTProxy::Disconnect()
{
    m_pSource->GetExecutionEvent().DisconnectAll(&m_OnSourceExecutionChanged);
    m_pSource->GetEnableChangedEvent().DisconnectAll(&m_OnSourceEnableChanged);
    if (m_pSourceInfoEvent != nullptr)
        m_pSourceInfoEvent->DisconnectAll(&m_OnSourceInfoChanged);
}

void CConstActionMTProxy::FetchInfo()
{
    auto& infoEvent = static_cast<Core::CEventProvider&>(m_Info.GetEventProvider());
    // Muted because the copy is made on the source thread; Update notifies on its own thread once
    // the fetch is complete.
    infoEvent.Enable(false);
    m_Info.CopyInfoFrom(m_pSource->GetInfo());
    infoEvent.Enable(true);
    m_InfoStale.store(false);
}

void CConstActionMTProxy::FetchEnabled()
{
    // Cleared before the read, so that a change arriving during it marks the state stale again.
    m_EnabledStale.store(false);
    m_Enabled = m_pSource->IsEnabled();
}

void CConstActionMTProxy::ExecuteOnSource()
{
    // While this is set, OnSourceExecutionChanged skips the source's events; otherwise one run
    // would be counted twice.
    m_ExecutingFromProxy.store(true);
    m_pSource->Execute();
    m_ExecutingFromProxy.store(false);
}

void CConstActionMTProxy::OnSourceExecutionChanged()
{
    // A run started through the proxy is counted by the proxy itself.
    if (m_ExecutingFromProxy.load())
        return;
    // The state is read at the event, not when the post runs, because the source may have moved on
    // by then.
    PostToUser(m_pSource->IsExecuting() ? m_ExecutionBegunCommand : m_ExecutionEndedCommand);
}

void CConstActionMTProxy::OnSourceEnableChanged()
{
    m_EnabledStale.store(true);
    PostToUser(m_UpdateCommand);
}

void CConstActionMTProxy::OnSourceInfoChanged()
{
    m_InfoStale.store(true);
    PostToUser(m_UpdateCommand);
}

void CConstActionMTProxy::ExecutionBegun()
{
    if (m_ExecutionCount++ == 0)
        m_ExecutionEvent.Notify();
}

void CConstActionMTProxy::ExecutionEnded()
{
    // An end whose start the proxy never counted (it connected mid-run) is ignored.
    if (m_ExecutionCount == 0)
        return;
    if (--m_ExecutionCount == 0)
        m_ExecutionEvent.Notify();
}

void CConstActionMTProxy::PostToUser(Core::ICommand& command)
{
    // Without a user invoker nothing is posted, and the stale flags wait for a direct call of
    // Update.
    if (m_pUserInvoker == nullptr)
        return;
    if (Core::ICommand* trampoline = m_PostGuard.Wrap(&command, 0))
        m_pUserInvoker->Post(trampoline, 1);
}

} // namespace Corvel::DataModel::Objects
