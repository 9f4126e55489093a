#include "Audio/MIDI/CConstMIDICCMessageTimerProxy.h"

#include <climits>

namespace Corvel::Audio::Plugin
{

CConstMIDICCMessageTimerProxy::CConstMIDICCMessageTimerProxy(const IConstMIDICCMessage* source,
                                                             System::ITimerProvider* timerProvider)
    : m_pSource(source), m_pTimerProvider(timerProvider),
      m_ReceivedCommand(this, &CConstMIDICCMessageTimerProxy::OnSourceReceived),
      m_ChangedCommand(this, &CConstMIDICCMessageTimerProxy::OnSourceChanged),
      m_TimerCommand(this, &CConstMIDICCMessageTimerProxy::OnTimer)
{
    if (m_pSource != nullptr)
    {
        m_pSource->GetReceivedEvent().Connect(m_ReceivedCommand);
        m_pSource->GetChangedEvent().Connect(m_ChangedCommand);
    }
    AddTimer();
}

CConstMIDICCMessageTimerProxy::~CConstMIDICCMessageTimerProxy()
{
    // The source's providers are thread-safe: once these return, no notification
    // of the writer's thread reaches this proxy any more.
    if (m_pSource != nullptr)
    {
        Core::ICommand* received = &m_ReceivedCommand;
        Core::ICommand* changed = &m_ChangedCommand;
        m_pSource->GetReceivedEvent().Disconnect(received, false);
        m_pSource->GetChangedEvent().Disconnect(changed, false);
    }
    if (m_pTimerProvider != nullptr)
        m_pTimerProvider->RemoveTimer(&m_TimerCommand, false);
}

std::int32_t CConstMIDICCMessageTimerProxy::GetChannel() const
{
    return m_pSource != nullptr ? m_pSource->GetChannel() : 0;
}

std::int32_t CConstMIDICCMessageTimerProxy::GetNumber() const
{
    return m_pSource != nullptr ? m_pSource->GetNumber() : 0;
}

std::int32_t CConstMIDICCMessageTimerProxy::GetValue() const
{
    return m_pSource != nullptr ? m_pSource->GetValue() : 0;
}

Core::IEventProvider& CConstMIDICCMessageTimerProxy::GetChangedEvent() const
{
    return m_ChangedEvent;
}

Core::IEventProvider& CConstMIDICCMessageTimerProxy::GetReceivedEvent() const
{
    return m_ReceivedEvent;
}

void CConstMIDICCMessageTimerProxy::SetRefreshTime(unsigned int ms)
{
    m_RefreshTime.store(ms);
    if (m_pTimerProvider != nullptr)
        m_pTimerProvider->RemoveTimer(&m_TimerCommand, false);
    AddTimer();
}

unsigned int CConstMIDICCMessageTimerProxy::GetRefreshTime()
{
    return m_RefreshTime.load();
}

void CConstMIDICCMessageTimerProxy::OnTimer()
{
    if (m_ReceivedPending.exchange(false, std::memory_order_acq_rel))
        m_ReceivedEvent.Notify();
    if (m_ChangedPending.exchange(false, std::memory_order_acq_rel))
        m_ChangedEvent.Notify();
}

// audio thread
void CConstMIDICCMessageTimerProxy::OnSourceReceived()
{
    m_ReceivedPending.store(true, std::memory_order_release);
}

// audio thread
void CConstMIDICCMessageTimerProxy::OnSourceChanged()
{
    m_ChangedPending.store(true, std::memory_order_release);
}

void CConstMIDICCMessageTimerProxy::AddTimer()
{
    if (m_pTimerProvider == nullptr)
        return;
    // The provider takes a signed period; a longer one than it can express waits
    // as long as it can instead of turning negative.
    const unsigned int ms = m_RefreshTime.load();
    const int period = ms > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(ms);
    m_pTimerProvider->AddTimer(period, &m_TimerCommand);
}

} // namespace Corvel::Audio::Plugin
