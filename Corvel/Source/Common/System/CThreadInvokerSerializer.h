#pragma once

#include <atomic>
#include <cstdint>
#include <list>

#include "Core/ICommand.h"
#include "System/CCriticalSection.h"
#include "System/CPostGuard.h"
#include "Core/IRefreshTime.h"
#include "System/IThreadInvoker.h"
#include "System/ITimerProvider.h"

namespace Corvel::System {

// Collects commands posted from any thread and runs them in order on a target
// thread, in batches: one hand-over posted to the target when the first command
// arrives, or a flush at every refresh period of a timer provider.
class CThreadInvokerSerializer : public virtual IThreadInvoker,
                                 public virtual Core::ICommand,
                                 public virtual Core::IRefreshTime
{
public:
    // Built stopped: posted commands wait until Start.
    CThreadInvokerSerializer(IThreadInvoker* target, ITimerProvider* timerProvider,
                             unsigned int refreshTimeMs);
    ~CThreadInvokerSerializer() override;
    CThreadInvokerSerializer(const CThreadInvokerSerializer&) = delete;
    CThreadInvokerSerializer& operator=(const CThreadInvokerSerializer&) = delete;

    // Straight to the target, not through the batch; false without a target.
    bool Invoke(Core::ICommand* command, int owned) override;
    // False while a Drain runs: the command is not taken and the caller keeps it.
    bool Post(Core::ICommand* command, int owned) override;
    bool IsCurrentThread() override;

    // Runs the waiting commands one by one, oldest first, while started.
    virtual void Flush();
    void SetRefreshTime(unsigned int ms) override;
    unsigned int GetRefreshTime() override;

    void Execute() override;

    void Start();
    void Stop();
    // Refuses new posts, runs what waits, drops what is left, then accepts again.
    void Drain();
    // Drops every waiting command without running it (owned ones are destroyed).
    void Clear();

private:
    struct Holder
    {
        Core::ICommand* command;
        int owned;
    };

    bool UsesTimer() const;
    void PostHandOver();

    std::list<Holder> m_Pending;
    ITimerProvider* m_pTimerProvider;
    IThreadInvoker* m_pTarget;
    CCriticalSection m_QueueLock;
    CCriticalSection m_RunLock;
    std::atomic<unsigned int> m_RefreshTime;  // read by Post under the queue lock only
    bool m_Started = false;   // under m_RunLock
    bool m_Accepting = true;  // under m_QueueLock
    // Hand-overs still queued at the target must not run a destroyed serializer.
    CPostGuard m_HandOverGuard;
};

} // namespace Corvel::System
