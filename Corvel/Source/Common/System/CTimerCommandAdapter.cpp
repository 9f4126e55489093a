/*
 * Merges bursts of Execute calls: Execute sets a flag, and Tick, registered with the provider on
 * construction, clears it and runs the target if it was set.
 */
#include "System/CTimerCommandAdapter.h"

#include <climits>

namespace Corvel::System {

CTimerCommandAdapter::CTimerCommandAdapter(ITimerProvider* timerProvider, Core::ICommand* target,
                                           std::int32_t owned)
    : m_pTimerProvider(timerProvider)
    , m_Target(target, owned)
    , m_TickCommand(this, &CTimerCommandAdapter::Tick)
{
    if (m_pTimerProvider != nullptr)
        m_pTimerProvider->AddTimer(m_Period, &m_TickCommand);
}

CTimerCommandAdapter::~CTimerCommandAdapter()
{
    // Waits for a tick running on the provider's thread before the target goes.
    if (m_pTimerProvider != nullptr)
        m_pTimerProvider->RemoveTimer(&m_TickCommand, false);
}

void CTimerCommandAdapter::Execute()
{
    m_Requested.store(true, std::memory_order_release);
}

void CTimerCommandAdapter::SetRefreshTime(unsigned int ms)
{
    const int period = ms > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(ms);
    if (m_pTimerProvider != nullptr)
    {
        // Requests made between the removal and the new registration stay in m_Requested for the
        // next tick.
        m_pTimerProvider->RemoveTimer(&m_TickCommand, false);
        m_pTimerProvider->AddTimer(period, &m_TickCommand);
    }
    m_Period = period;
}

unsigned int CTimerCommandAdapter::GetRefreshTime()
{
    return static_cast<unsigned int>(m_Period);
}

void CTimerCommandAdapter::Tick()
{
    // Cleared before the target runs, so a request made during the run is kept for the next tick;
    // five requests within one period give one run.
    if (m_Requested.exchange(false, std::memory_order_acq_rel) && m_Target.Get() != nullptr)
        m_Target.Get()->Execute();
}

} // namespace Corvel::System
