/*
 * Measures time as the difference of two clock readings, scaled by the clock's timebase; calling
 * Start while running begins the measurement again from now.
 */
#include "DataModel/CClockStopwatch.h"

#include "System/CMonotonicClock.h"

namespace Corvel::DataModel {

CClockStopwatch::CClockStopwatch(System::IMonotonicClock* clock)
    : m_pClock(clock != nullptr ? clock : &System::CMonotonicClock::GetInstance())
{
    m_pClock->GetTimebase(m_Numerator, m_Denominator);
    // Keeps the conversions below from dividing by zero.
    if (m_Denominator == 0)
        m_Denominator = 1;
}

void CClockStopwatch::Start()
{
    m_Running = true;
    m_Start = m_pClock->GetTime();
}

void CClockStopwatch::Stop()
{
    if (m_Running)
    {
        m_Stop = m_pClock->GetTime();
        m_Running = false;
    }
}

std::uint64_t CClockStopwatch::GetElapsedTicks() const
{
    const std::uint64_t end = m_Running ? m_pClock->GetTime() : m_Stop;
    // A reading at or before the start gives 0 instead of wrapping around.
    return end > m_Start ? end - m_Start : 0;
}

double CClockStopwatch::GetElapsedSeconds() const
{
    // Ticks times numerator over denominator are nanoseconds: 24,000,000 ticks at 125/3 make 1.0e9
    // ns, which is 1 second.
    return static_cast<double>(GetElapsedTicks()) * static_cast<double>(m_Numerator) /
           (static_cast<double>(m_Denominator) * 1.0e9);
}

double CClockStopwatch::GetElapsedMilliseconds() const
{
    return static_cast<double>(GetElapsedTicks()) * static_cast<double>(m_Numerator) /
           (static_cast<double>(m_Denominator) * 1.0e6);
}

} // namespace Corvel::DataModel
