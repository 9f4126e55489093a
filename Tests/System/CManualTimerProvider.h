#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "System/ITimerProvider.h"

namespace Corvel::Test {

// A timer provider whose timers tick only when the test says so. Records each
// registration's period. One thread only.
class CManualTimerProvider : public virtual System::ITimerProvider
{
public:
    void AddTimer(int periodMs, Core::ICommand* command) override { m_Timers[command] = periodMs; }

    void RemoveTimer(Core::ICommand* command, bool destroy) override
    {
        m_Timers.erase(command);
        if (destroy)
            delete command;
    }

    std::size_t GetTimerCount() const { return m_Timers.size(); }

    // -1 when the command is no timer here.
    int GetPeriod(Core::ICommand* command) const
    {
        const auto found = m_Timers.find(command);
        return found != m_Timers.end() ? found->second : -1;
    }

    // The period of the only timer (-1 when there is not exactly one).
    int GetOnlyPeriod() const { return m_Timers.size() == 1 ? m_Timers.begin()->second : -1; }

    // One tick of every timer registered when the tick starts and still
    // registered when its turn comes.
    void Tick()
    {
        std::vector<Core::ICommand*> commands;
        for (const auto& [command, period] : m_Timers)
            commands.push_back(command);
        for (Core::ICommand* command : commands)
        {
            if (m_Timers.count(command) != 0)
                command->Execute();
        }
    }

    void Tick(int count)
    {
        for (int i = 0; i < count; ++i)
            Tick();
    }

private:
    std::map<Core::ICommand*, int> m_Timers;
};

} // namespace Corvel::Test
