#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include <boost/unordered_map.hpp>
#include <pthread.h>

#include "Core/TCommand.h"
#include "System/CCommandThread.h"
#include "System/CCriticalSection.h"
#include "System/CEvent.h"
#include "System/CTimerSerializer.h"
#include "System/CWaitableEvent.h"
#include "System/IMonotonicClock.h"
#include "System/IThreadInvoker.h"
#include "System/ITimerProvider.h"

namespace Corvel::Test {
struct CMessageLoopProbe;
}

namespace Corvel::System {

// A thread of its own with a command queue and a set of timers, every command
// and tick running on that thread. Synchronous invocations overtake posted
// commands that have not started yet; timer ticks that come late are not made
// up.
class CMessageLoop : public virtual IThreadInvoker, public virtual ITimerProvider
{
public:
    // A null clock means the machine's monotonic clock. The thread is not started.
    explicit CMessageLoop(IMonotonicClock* clock = nullptr);
    ~CMessageLoop() override;
    CMessageLoop(const CMessageLoop&) = delete;
    CMessageLoop& operator=(const CMessageLoop&) = delete;

    // Runs the command on the loop thread and returns once it has run (at once
    // when called there). False, with an owned command destroyed, when the loop
    // thread is not running or stops before the command's turn.
    bool Invoke(Core::ICommand* command, int owned) override;
    // Queues at the back, also when called on the loop thread. Commands posted
    // while the loop is stopped wait for the next Start. False for a null command.
    bool Post(Core::ICommand* command, int owned) override;
    bool IsCurrentThread() override;

    void AddTimer(int periodMs, Core::ICommand* command) override;
    // Once it returns, the command no longer runs (a running tick is waited for
    // unless called from that tick).
    void RemoveTimer(Core::ICommand* command, bool destroy) override;

    // Returns once the loop body runs; false only when no thread could be made.
    bool Start(float priority);
    // Ends the loop after the current command; joins the thread unless called on it.
    void Stop();
    CTimerSerializer& GetTimerSerializer();

private:
    friend struct Corvel::Test::CMessageLoopProbe;

    struct CInvokeState;
    struct CCommandHolder
    {
        Core::ICommand* command;
        int owned;
        CInvokeState* invoke;  // null for posted commands
    };
    struct CTimerRecord
    {
        // Times, the running flag and the period are guarded by the timer lock.
        std::uint64_t start = 0;
        std::uint64_t stop = 0;
        bool running = true;
        std::uint32_t numerator = 1;
        std::uint32_t denominator = 1;
        std::uint64_t period = 0;
        Core::ICommand* command = nullptr;
        // Held while the command runs; RemoveTimer takes it to wait out a running tick.
        CCriticalSection lock;
        // Under the record lock: a tick taken before the removal must not run.
        bool removed = false;
    };
    using TimerRecordPtr = std::shared_ptr<CTimerRecord>;

    bool PushHolder(const CCommandHolder& holder, bool front);
    void RunLoop();
    bool RunNextCommand();
    bool RunNextTick();
    std::int32_t ComputeNextWait();
    void FailWaitingInvokes();
    static void Dispose(const CCommandHolder& holder, bool ran);
    void RemoveDue(const CTimerRecord* record);
    std::uint64_t ToAbsolute(std::uint64_t ms) const;

    IMonotonicClock* const m_Clock;
    std::uint32_t m_Numerator = 1;
    std::uint32_t m_Denominator = 1;

    // A plain mutex, unlike the other locks: it is held only for a list
    // operation, never while a command runs, and a priority-inheriting mutex
    // costs a system call on every contended post.
    std::mutex m_QueueLock;
    std::deque<CCommandHolder> m_Queue;

    boost::unordered_map<Core::ICommand*, TimerRecordPtr> m_Timers;
    std::deque<TimerRecordPtr> m_Due;
    CCriticalSection m_TimerLock;

    std::atomic<bool> m_KeepRunning{false};
    std::atomic<bool> m_ThreadRunning{false};
    CWaitableEvent m_Wake{false};
    CEvent m_Started{false};
    Core::TCommand<CMessageLoop> m_Body;
    CCommandThread m_Thread;
    std::int32_t m_NextWait = -1;  // loop thread only
    // The same wait exactly, in clock units; 0 when a tick is due or no timer
    // runs. Loop thread only.
    std::uint64_t m_NextWaitUnits = 0;
    CTimerSerializer m_TimerSerializer;
    std::atomic<pthread_t> m_LoopThread{0};
};

} // namespace Corvel::System
