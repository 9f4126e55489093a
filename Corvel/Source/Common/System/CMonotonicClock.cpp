/*
 * Reads the system's monotonic clock in nanoseconds, so the timebase is 1/1 and a wait in clock
 * units is passed on unchanged as nanoseconds.
 */
#include "System/CMonotonicClock.h"

#include <ctime>
#include <new>

#include "System/CWaitableEvent.h"

namespace Corvel::System {

std::uint64_t CMonotonicClock::GetTime()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(now.tv_nsec);
}

void CMonotonicClock::GetTimebase(std::uint32_t& numerator, std::uint32_t& denominator)
{
    numerator = 1;
    denominator = 1;
}

void CMonotonicClock::Wait(CWaitableEvent& wake, std::int32_t ms)
{
    wake.Wait(ms);
}

bool CMonotonicClock::WaitFinely(CWaitableEvent& wake, std::uint64_t units)
{
    wake.WaitNanoseconds(units);
    return true;
}

CMonotonicClock& CMonotonicClock::GetInstance()
{
    // Built in static storage and never destroyed, so a loop torn down during process exit can
    // still use the clock.
    alignas(CMonotonicClock) static unsigned char storage[sizeof(CMonotonicClock)];
    static CMonotonicClock* const instance = new (storage) CMonotonicClock();
    return *instance;
}

} // namespace Corvel::System
