#pragma once

#include <atomic>

#include "Core/IEnable.h"
#include "System/CCriticalSection.h"
#include "System/CMTEventProvider.h"
#include "System/CMessageLoop.h"
#include "System/CTimerWithThreadSynchronization.h"
#include "System/IThreadInvoker.h"
#include "System/ITimerProvider.h"

namespace Corvel::System {

// A timer provider with a message-loop thread of its own that times the ticks
// and hands them to the target invoker's thread, where the timer commands run.
// Its thread runs exactly while it is enabled; timers added while it is off keep
// their registration and tick once it runs again.
class CThreadedTimer : public virtual ITimerProvider, public virtual Core::IEnable
{
public:
    // A null clock means the machine's monotonic clock.
    CThreadedTimer(IThreadInvoker* target, bool start, IMonotonicClock* clock = nullptr);
    ~CThreadedTimer() override;
    CThreadedTimer(const CThreadedTimer&) = delete;
    CThreadedTimer& operator=(const CThreadedTimer&) = delete;

    void AddTimer(int periodMs, Core::ICommand* command) override;
    void RemoveTimer(Core::ICommand* command, bool destroy) override;

    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override;
    // Thread-safe: may be observed from any thread.
    Core::IEventProvider& GetEnableChangedEvent() const override;

private:
    IThreadInvoker* m_pTarget;
    CMessageLoop m_Loop;
    CTimerWithThreadSynchronization m_Timer;
    std::atomic<bool> m_Enabled;
    mutable CMTEventProvider m_EnableChangedEvent;
    CCriticalSection m_SwitchLock;  // one switch at a time
};

} // namespace Corvel::System
