#include "System/CPreciseCPUWatch.h"

#include <time.h>

namespace Corvel::System {

CPreciseCPUWatch::CPreciseCPUWatch()
{
    // CLOCK_MONOTONIC counts nanoseconds, so the time base is 1 / 1.
    m_Numerator = 1;
    m_Denominator = 1;
}

std::uint64_t CPreciseCPUWatch::GetCurrentTicks() // audio thread
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
}

} // namespace Corvel::System
