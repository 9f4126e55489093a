#pragma once

#include <atomic>
#include <list>

#include "Core/CEventProvider.h"
#include "Core/ICommand.h"
#include "Core/IEnable.h"
#include "System/ITimerProvider.h"

namespace Corvel::System {

// Drives any number of timers from one timer of an underlying provider, ticking
// at the greatest common divisor of their periods (periods are whole tens of
// milliseconds). Not locked: it is used on the thread of its underlying provider,
// where its timers' commands also run.
class CTimerSerializer : public virtual Core::ICommand,
                         public virtual ITimerProvider,
                         public virtual Core::IEnable
{
public:
    CTimerSerializer(ITimerProvider* timerProvider, bool enabled);
    ~CTimerSerializer() override;
    CTimerSerializer(const CTimerSerializer&) = delete;
    CTimerSerializer& operator=(const CTimerSerializer&) = delete;

    // One tick of the underlying provider, every base period.
    void Execute() override;

    void AddTimer(int periodMs, Core::ICommand* command) override;
    void RemoveTimer(Core::ICommand* command, bool destroy) override;

    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override;
    Core::IEventProvider& GetEnableChangedEvent() const override;

    // Every timer fires one full period from now.
    void ResetCounters();
    // Moves the whole set to another provider, keeping the enabled state.
    void SetTimerProvider(ITimerProvider* timerProvider);

private:
    struct Entry
    {
        Core::ICommand* command;
        int elapsed;
        int period;
    };

    void Register();
    void Unregister();
    void SetBasePeriod(int basePeriod);
    int ComputeBasePeriod() const;

    std::list<Entry> m_Entries;
    // Next entry of a running Execute walk; end() otherwise.
    std::list<Entry>::iterator m_Cursor;
    int m_BasePeriod = -1;
    ITimerProvider* m_pTimerProvider;
    bool m_Registered = false;
    // Read by other threads that only ask whether the set is switched on.
    std::atomic<bool> m_Enabled;
    mutable Core::CEventProvider m_EnableChangedEvent;
};

} // namespace Corvel::System
