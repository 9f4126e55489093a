#pragma once

#include <unordered_map>

#include "Core/ICommand.h"
#include "System/CCriticalSection.h"
#include "System/CPostGuard.h"
#include "System/IThreadInvoker.h"
#include "System/ITimerProvider.h"

namespace Corvel::System {

// A timer provider whose ticks are timed on the underlying provider's thread and
// run on the target invoker's thread. While a handed-over tick of a timer has not
// run yet, further ticks of that timer are dropped, but never more than 16 in a
// row, so a target that lags gets one hand-over per 17 periods.
class CTimerWithThreadSynchronization : public virtual ITimerProvider
{
public:
    CTimerWithThreadSynchronization(ITimerProvider* timerProvider, IThreadInvoker* target);
    // Unregisters every timer; ticks already handed over do nothing.
    ~CTimerWithThreadSynchronization() override;
    CTimerWithThreadSynchronization(const CTimerWithThreadSynchronization&) = delete;
    CTimerWithThreadSynchronization& operator=(const CTimerWithThreadSynchronization&) = delete;

    void AddTimer(int periodMs, Core::ICommand* command) override;
    // Once it returns the command is not run again (a running delivery is
    // waited for unless it is the caller).
    void RemoveTimer(Core::ICommand* command, bool destroy) override;

private:
    class CThreadSyncCommandAdapter;

    // On the target thread.
    void Deliver(CThreadSyncCommandAdapter* adapter);

    ITimerProvider* m_pTimerProvider;
    IThreadInvoker* m_pTarget;
    std::unordered_map<Core::ICommand*, CThreadSyncCommandAdapter*> m_Adapters;
    CCriticalSection m_Lock;  // guards m_Adapters and the registrations
};

} // namespace Corvel::System
