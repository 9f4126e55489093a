#pragma once

#include <cstdint>

#include "System/IMonotonicClock.h"

namespace Corvel::System {

// Stopwatch on the system's monotonic tick counter. Ticks convert to nanoseconds by
// numerator / denominator, read once at construction (on Linux the counter already
// counts nanoseconds: 1 / 1). Allocation-free and lock-free; one owner thread at a time.
class CPreciseCPUWatch
{
public:
    // A given clock (not owned) replaces the tick counter and its time base, so that
    // tests can move time by hand.
    explicit CPreciseCPUWatch(IMonotonicClock* clock = nullptr);
    virtual ~CPreciseCPUWatch() = default;

    static std::uint64_t GetCurrentTicks(); // audio thread

    // Takes the start; the stop value is left as it was.
    void Start() // audio thread
    {
        m_Running = true;
        m_Start = Now();
    }
    // Takes the stop, only while running.
    void Stop() // audio thread
    {
        if (m_Running)
        {
            m_Stop = Now();
            m_Running = false;
        }
    }

    // Ticks from the start to now while running, else to the stop.
    std::uint64_t GetElapsedTicks() const // audio thread
    {
        const std::uint64_t end = m_Running ? Now() : m_Stop;
        return end - m_Start;
    }
    double GetElapsedMilliseconds() const // audio thread
    {
        return static_cast<double>(m_Numerator) * static_cast<double>(GetElapsedTicks()) /
               (static_cast<double>(m_Denominator) * 1000000.0);
    }

    bool IsRunning() const { return m_Running; }
    std::uint64_t GetStartTicks() const { return m_Start; }
    std::uint64_t GetStopTicks() const { return m_Stop; }
    std::uint32_t GetNumerator() const { return m_Numerator; }
    std::uint32_t GetDenominator() const { return m_Denominator; }

private:
    std::uint64_t Now() const // audio thread
    {
        return m_pClock != nullptr ? m_pClock->GetTime() : GetCurrentTicks();
    }

    std::uint64_t m_Start = 0;
    std::uint64_t m_Stop = 0;
    bool m_Running = false;
    std::uint32_t m_Numerator = 1;
    std::uint32_t m_Denominator = 1;
    IMonotonicClock* m_pClock;
};

} // namespace Corvel::System
