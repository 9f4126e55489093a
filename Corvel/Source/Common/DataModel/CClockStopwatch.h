#pragma once

#include <cstdint>

#include "System/IMonotonicClock.h"

namespace Corvel::DataModel {

// A stopwatch over a monotonic clock (the machine clock unless one is given, so
// tests can drive time by hand). The clock is not owned. One thread at a time.
class CClockStopwatch
{
public:
    explicit CClockStopwatch(System::IMonotonicClock* clock = nullptr);

    void Start();
    // Takes the stop time, only while running.
    void Stop();
    bool IsRunning() const { return m_Running; }

    // Clock ticks from the start to now while running, else to the stop.
    std::uint64_t GetElapsedTicks() const;
    double GetElapsedSeconds() const;
    double GetElapsedMilliseconds() const;

private:
    System::IMonotonicClock* m_pClock;
    std::uint64_t m_Start = 0;
    std::uint64_t m_Stop = 0;
    bool m_Running = false;
    std::uint32_t m_Numerator = 1;
    std::uint32_t m_Denominator = 1;
};

} // namespace Corvel::DataModel
