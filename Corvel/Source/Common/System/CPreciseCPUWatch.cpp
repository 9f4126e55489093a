/*
 * Sets up the tick-to-nanosecond ratio and reads the system's monotonic clock as a single 64-bit
 * count.
 */
#include "System/CPreciseCPUWatch.h"

#include <time.h>

namespace Corvel::System {

CPreciseCPUWatch::CPreciseCPUWatch(IMonotonicClock* clock) : m_pClock(clock)
{
    // CLOCK_MONOTONIC counts nanoseconds, so the time base is 1 / 1.
    m_Numerator = 1;
    m_Denominator = 1;
    if (m_pClock != nullptr)
    {
        m_pClock->GetTimebase(m_Numerator, m_Denominator);
        // GetElapsedMilliseconds divides by this, so zero is replaced.
        if (m_Denominator == 0)
            m_Denominator = 1;
    }
}

std::uint64_t CPreciseCPUWatch::GetCurrentTicks() // audio thread
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 2 s and 5 ns give 2000000005.
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}

} // namespace Corvel::System
