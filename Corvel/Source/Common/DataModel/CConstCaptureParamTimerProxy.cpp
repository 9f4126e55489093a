/*
 * Carries a parameter's changes from its source's thread to a timer's thread through atomic flags.
 * The source's three events only record that something happened; the timer command calls OnTimer,
 * which runs Update unless paused, and Update compares the flags with what was last reported,
 * refreshes the cached value and notifies. GetValue and IsCaptured answer from this cached state,
 * while the descriptor and the text come straight from the source.
 */
#include "DataModel/CConstCaptureParamTimerProxy.h"

#include <new>

#include "DataModel/CParamInfo.h"
#include "DataModel/CaptureObjectHelpers.h"

namespace Corvel::DataModel::Objects {

namespace {

using ProxyCommand = Core::TCommand<CConstCaptureParamTimerProxy>;

// What a proxy without a source describes: a real parameter with range [0, 0].
const CParamInfo& GetNoSourceInfo()
{
    // Built on first use and shared by all proxies without a source, so the reference stays valid
    // after the proxy that returned it is gone.
    static const CParamInfo info;
    return info;
}

// Releases the lock at the end of the scope, so Update's early return unlocks it too.
class CScopedLock
{
public:
    explicit CScopedLock(System::CCriticalSection& lock) : m_Lock(lock) { m_Lock.Lock(); }
    ~CScopedLock() { m_Lock.Unlock(); }
    CScopedLock(const CScopedLock&) = delete;
    CScopedLock& operator=(const CScopedLock&) = delete;

private:
    System::CCriticalSection& m_Lock;
};

Core::ICommand* ConnectNew(Core::IEventProvider& event, CConstCaptureParamTimerProxy* proxy,
                           ProxyCommand::Member member)
{
    // If the allocation fails, nothing is connected and the null returned is skipped by
    // DisconnectAndDestroy.
    Core::ICommand* command = new (std::nothrow) ProxyCommand(proxy, member);
    if (command != nullptr)
        event.Connect(command);
    return command;
}

void DisconnectAndDestroy(Core::IEventProvider& event, Core::ICommand*& command)
{
    if (command != nullptr)
        event.Disconnect(command, true);
}

} // namespace

CConstCaptureParamTimerProxy::CConstCaptureParamTimerProxy(const ConstParam* source,
                                                           System::ITimerProvider* timerProvider)
    : m_pSource(source)
    , m_pTimerProvider(timerProvider)
{
    if (m_pSource != nullptr)
    {
        // The starting state is taken over silently: a source already captured here brings no
        // capture-begun event at the first tick.
        const bool captured = m_pSource->IsCaptured();
        m_ReportedCaptured.store(captured);
        m_SourceCaptured.store(captured);
        m_CachedValue.store(m_pSource->GetValue());
        m_pCaptureBegunCommand = ConnectNew(m_pSource->GetCaptureBegunEvent(), this,
                                            &CConstCaptureParamTimerProxy::OnSourceCaptureBegun);
        m_pCaptureEndedCommand = ConnectNew(m_pSource->GetCaptureEndedEvent(), this,
                                            &CConstCaptureParamTimerProxy::OnSourceCaptureEnded);
        m_pValueChangedCommand = ConnectNew(m_pSource->GetValueChangedEvent(), this,
                                            &CConstCaptureParamTimerProxy::OnSourceValueChanged);
    }
    AddTimerCommand();
}

CConstCaptureParamTimerProxy::~CConstCaptureParamTimerProxy()
{
    if (m_pSource != nullptr)
    {
        DisconnectAndDestroy(m_pSource->GetCaptureBegunEvent(), m_pCaptureBegunCommand);
        DisconnectAndDestroy(m_pSource->GetCaptureEndedEvent(), m_pCaptureEndedCommand);
        DisconnectAndDestroy(m_pSource->GetValueChangedEvent(), m_pValueChangedCommand);
    }
    // A command registered with the provider is given up through RemoveTimer; one that was never
    // registered is deleted here.
    if (m_pTimerProvider != nullptr && m_pTimerCommand != nullptr)
        m_pTimerProvider->RemoveTimer(m_pTimerCommand, true);
    else
        delete m_pTimerCommand;
}

Core::IEventProvider& CConstCaptureParamTimerProxy::GetValueChangedEvent() const
{
    return m_ValueChangedEvent;
}

double CConstCaptureParamTimerProxy::GetValue() const
{
    return m_CachedValue.load(std::memory_order_acquire);
}

const IConstObjectInfo& CConstCaptureParamTimerProxy::GetObjectInfo() const
{
    return GetInfo();
}

const IConstParamInfo& CConstCaptureParamTimerProxy::GetInfo() const
{
    return m_pSource != nullptr ? m_pSource->GetInfo() : GetNoSourceInfo();
}

char* CConstCaptureParamTimerProxy::GetValueAsText() const
{
    // The source formats its current value, which may be newer than the cached one GetValue
    // returns.
    if (m_pSource != nullptr)
        return m_pSource->GetValueAsText();
    return FormatValueWithUnit(GetNoSourceInfo(), GetValue());
}

Core::IEventProvider& CConstCaptureParamTimerProxy::GetCaptureBegunEvent() const
{
    return m_CaptureBegunEvent;
}

Core::IEventProvider& CConstCaptureParamTimerProxy::GetCaptureEndedEvent() const
{
    return m_CaptureEndedEvent;
}

bool CConstCaptureParamTimerProxy::IsCaptured() const
{
    return m_ReportedCaptured.load(std::memory_order_acquire);
}

// With a 32-bit int, 3,000,000,000 reads as -1,294,967,296 and so becomes 1.
void CConstCaptureParamTimerProxy::SetRefreshTime(unsigned int ms)
{
    // The provider takes a signed period: one that reads as negative, or 0 (which
    // would tick without pause), becomes 1 ms.
    if (static_cast<int>(ms) < 1)
        ms = 1;
    // The provider learns the period only when a timer is added, so a new period takes a new
    // command.
    if (m_pTimerProvider != nullptr && m_pTimerCommand != nullptr)
        m_pTimerProvider->RemoveTimer(m_pTimerCommand, true);
    else
        delete m_pTimerCommand;
    m_pTimerCommand = nullptr;
    // Must be stored before AddTimerCommand, which reads it.
    m_RefreshTime.store(ms);
    AddTimerCommand();
}

unsigned int CConstCaptureParamTimerProxy::GetRefreshTime()
{
    return m_RefreshTime.load();
}

void CConstCaptureParamTimerProxy::Update()
{
    CScopedLock lock(m_Lock);
    // Flags raised while updates are off are kept, and the first Update after enabling reports
    // them.
    if (!m_UpdatesEnabled.load())
        return;
    const bool wasCaptured = m_ReportedCaptured.load();
    // Only the state at the tick counts: a capture that begins and ends between two ticks is not
    // reported, though a value change made during it is.
    const bool captured = m_SourceCaptured.load();
    // Stored before any listener runs, so on the tick that ends a capture IsCaptured is already
    // false in the value listeners.
    m_ReportedCaptured.store(captured);
    if (captured && !wasCaptured)
        m_CaptureBegunEvent.Notify();
    // Read once, so that both tests below agree even if SetPolling is called in between.
    const bool polling = m_Polling.load();
    // The flag is cleared before the read, so a change arriving during the read
    // is picked up by the next tick.
    if (m_ValueDirty.exchange(false) || polling)
    {
        const double previous = m_CachedValue.load();
        const double value = m_pSource != nullptr ? m_pSource->GetValue() : previous;
        m_CachedValue.store(value);
        // If 0.5 is read again after 0.5, polling stays silent, but without polling the source's
        // event is passed on.
        if (!polling || value != previous)
            m_ValueChangedEvent.Notify();
    }
    if (wasCaptured && !captured)
        m_CaptureEndedEvent.Notify();
}

void CConstCaptureParamTimerProxy::EnableUpdates(bool enabled)
{
    m_UpdatesEnabled.store(enabled);
}

void CConstCaptureParamTimerProxy::OnTimer()
{
    // Pausing stops only the ticks; a direct call of Update still publishes.
    if (m_Active.load())
        Update();
}

void CConstCaptureParamTimerProxy::SetPolling(bool polling)
{
    m_Polling.store(polling);
}

bool CConstCaptureParamTimerProxy::IsPolling() const
{
    return m_Polling.load();
}

void CConstCaptureParamTimerProxy::SetPaused(bool paused)
{
    m_Active.store(!paused);
}

bool CConstCaptureParamTimerProxy::IsPaused() const
{
    return !m_Active.load();
}

void CConstCaptureParamTimerProxy::OnSourceCaptureBegun()
{
    m_SourceCaptured.store(true);
}

void CConstCaptureParamTimerProxy::OnSourceCaptureEnded()
{
    m_SourceCaptured.store(false);
}

void CConstCaptureParamTimerProxy::OnSourceValueChanged()
{
    // However many changes come between two ticks, they fold into one flag and so into one read
    // and one notification.
    m_ValueDirty.store(true);
}

void CConstCaptureParamTimerProxy::AddTimerCommand()
{
    // Without a provider the command is created but not registered, and only direct calls of
    // Update publish changes.
    m_pTimerCommand = new (std::nothrow) ProxyCommand(this, &CConstCaptureParamTimerProxy::OnTimer);
    if (m_pTimerProvider != nullptr && m_pTimerCommand != nullptr)
        m_pTimerProvider->AddTimer(static_cast<int>(m_RefreshTime.load()), m_pTimerCommand);
}

} // namespace Corvel::DataModel::Objects
