#pragma once

#include "System/IMonotonicClock.h"

namespace Corvel::System {

// The machine's monotonic clock in nanoseconds (time base 1/1); waits sleep on
// the event itself.
class CMonotonicClock : public virtual IMonotonicClock
{
public:
    std::uint64_t GetTime() override;
    void GetTimebase(std::uint32_t& numerator, std::uint32_t& denominator) override;
    void Wait(CWaitableEvent& wake, std::int32_t ms) override;
    bool WaitFinely(CWaitableEvent& wake, std::uint64_t units) override;

    // The process-wide instance; never destroyed, so loops that outlive static
    // destruction can still read it.
    static CMonotonicClock& GetInstance();
};

} // namespace Corvel::System
