#pragma once

#include <cstdint>

namespace Corvel::System {

class CWaitableEvent;

// The time source of message loops and their timers. Times are in the clock's
// own absolute-time units; numerator / denominator converts them to nanoseconds.
// Tests put a clock here that moves only when told to.
class IMonotonicClock
{
public:
    virtual std::uint64_t GetTime() = 0;
    virtual void GetTimebase(std::uint32_t& numerator, std::uint32_t& denominator) = 0;
    // Sleeps until wake is set or ms milliseconds of this clock have passed
    // (negative: until set). May return early; callers re-read the time.
    virtual void Wait(CWaitableEvent& wake, std::int32_t ms) = 0;
    // Sleeps until wake is set or units of this clock have passed, timed finer than
    // whole milliseconds. False for a clock that cannot: its caller then waits whole
    // milliseconds with Wait and polls the rest.
    virtual bool WaitFinely(CWaitableEvent& wake, std::uint64_t units)
    {
        (void)wake;
        (void)units;
        return false;
    }
    virtual ~IMonotonicClock() = default;
};

} // namespace Corvel::System
