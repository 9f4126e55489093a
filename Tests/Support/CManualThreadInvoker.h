#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>

#include "System/IThreadInvoker.h"

namespace Corvel::Test {

// A thread invoker whose "thread" is the one that built it. Posted commands wait
// in a queue until the test calls Drain; Invoke on that thread runs at once,
// Invoke from another thread queues ahead of posted commands and blocks until a
// Drain has run it. Owned commands are destroyed after running, or unrun by the
// destructor.
class CManualThreadInvoker : public System::IThreadInvoker
{
public:
    CManualThreadInvoker();
    ~CManualThreadInvoker() override;
    CManualThreadInvoker(const CManualThreadInvoker&) = delete;
    CManualThreadInvoker& operator=(const CManualThreadInvoker&) = delete;

    bool Invoke(Core::ICommand* command, int owned) override;
    bool Post(Core::ICommand* command, int owned) override;
    bool IsCurrentThread() override;

    // Runs queued commands, oldest first, until the queue is empty (commands
    // queued while draining run too). Returns how many ran.
    std::size_t Drain();
    std::size_t GetPendingCount() const;

private:
    struct Pending
    {
        Core::ICommand* command;
        int owned;
        bool* done;  // set under the lock once an Invoke from another thread has run
    };

    static void Run(const Pending& pending);

    const std::thread::id m_Thread;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Ran;
    std::deque<Pending> m_Queue;
};

} // namespace Corvel::Test
