/*
 * Couples a message loop with a synchronising timer built on it: timer calls pass straight
 * through, and SetEnabled starts or stops the loop without touching the registrations.
 */
#include "System/CThreadedTimer.h"

namespace Corvel::System {

CThreadedTimer::CThreadedTimer(IThreadInvoker* target, bool start, IMonotonicClock* clock)
    : m_pTarget(target)
    , m_Loop(clock)
    , m_Timer(&m_Loop, target)
    , m_Enabled(start)
{
    if (start)
        m_Loop.Start(-1.0f);
}

CThreadedTimer::~CThreadedTimer()
{
    // Joined before the synchronising timer unregisters its adapters.
    m_Loop.Stop();
}

void CThreadedTimer::AddTimer(int periodMs, Core::ICommand* command)
{
    m_Timer.AddTimer(periodMs, command);
}

void CThreadedTimer::RemoveTimer(Core::ICommand* command, bool destroy)
{
    m_Timer.RemoveTimer(command, destroy);
}

void CThreadedTimer::SetEnabled(bool enabled)
{
    m_SwitchLock.Lock();
    if (enabled == m_Enabled.load())
    {
        m_SwitchLock.Unlock();
        return;
    }
    // Stored before the loop is switched and the event sent, so an observer that asks IsEnabled
    // during the notification gets the new state.
    m_Enabled.store(enabled);
    if (enabled)
        m_Loop.Start(-1.0f);
    else
        m_Loop.Stop();
    m_EnableChangedEvent.Notify();
    m_SwitchLock.Unlock();
}

bool CThreadedTimer::IsEnabled() const
{
    return m_Enabled.load();
}

Core::IEventProvider& CThreadedTimer::GetEnableChangedEvent() const
{
    return m_EnableChangedEvent;
}

} // namespace Corvel::System
