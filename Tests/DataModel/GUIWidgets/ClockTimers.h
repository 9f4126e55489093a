#pragma once
// A timer provider driven by the test's manual clock: each timer fires whenever a whole
// period has passed since it was added or last fired.
#include <cstdint>
#include <map>
#include <vector>

#include "Core/ICommand.h"
#include "System/ITimerProvider.h"
#include "Tests/Support/CManualClock.h"

namespace Corvel::Test
{

class CClockTimerProvider : public System::ITimerProvider
{
public:
    explicit CClockTimerProvider(CManualClock& clock) : m_Clock(clock) {}
    ~CClockTimerProvider() override = default;

    void AddTimer(int periodMs, Core::ICommand* command) override
    {
        m_Timers[command] = {periodMs, m_Clock.Now() + periodMs};
    }
    void RemoveTimer(Core::ICommand* command, bool destroy) override
    {
        m_Timers.erase(command);
        if (destroy)
            delete command;
    }
    std::size_t GetTimerCount() const { return m_Timers.size(); }

    // Moves the clock millisecond by millisecond, firing what falls due.
    void Advance(std::uint64_t ms)
    {
        for (std::uint64_t i = 0; i < ms; ++i)
        {
            m_Clock.Advance(1);
            std::vector<Core::ICommand*> due;
            for (auto& [command, timer] : m_Timers)
                if (timer.next <= m_Clock.Now())
                {
                    timer.next += timer.period;
                    due.push_back(command);
                }
            for (Core::ICommand* command : due)
                if (m_Timers.count(command) != 0)
                    command->Execute();
        }
    }

private:
    struct CTimer
    {
        int period;
        std::uint64_t next;
    };
    CManualClock& m_Clock;
    std::map<Core::ICommand*, CTimer> m_Timers;
};

} // namespace Corvel::Test
