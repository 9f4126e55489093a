// Post throughput of CMessageLoop against a plain mutex + condition variable +
// deque queue served by one thread. Goal: at least half the plain queue's rate.

#include "System/CMessageLoopThread.h"

#include "Core/ICommand.h"
#include "System/CEvent.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

using namespace Corvel;

namespace {

// Both benchmarks time the same round: one do-nothing command handed over kBatch times, then a
// signal command whose event the posting thread waits for. A round therefore includes the
// consumer's work up to the signal, not just the posting.
constexpr int kBatch = 1000;

class CNothing : public Core::ICommand
{
public:
    void Execute() override { benchmark::ClobberMemory(); }
};

class CSignal : public Core::ICommand
{
public:
    void Execute() override { done.Set(); }
    System::CEvent done{false};
};

// The baseline: one consumer thread, commands handed over under a mutex with a
// condition variable notified per push.
class CPlainQueue
{
public:
    CPlainQueue() : m_Consumer([this] { Run(); }) {}
    ~CPlainQueue()
    {
        // Null is the stop mark: commands queued earlier still run first, and without it the join
        // would never return.
        Push(nullptr);
        m_Consumer.join();
    }

    // Keeps only the pointer, so the command must outlive its run.
    void Push(Core::ICommand* command)
    {
        {
            std::lock_guard lock(m_Mutex);
            m_Queue.push_back(command);
        }
        m_Ready.notify_one();
    }

private:
    void Run()
    {
        for (;;)
        {
            Core::ICommand* command;
            {
                std::unique_lock lock(m_Mutex);
                // The predicate covers spurious wake-ups and pushes made before the wait began.
                m_Ready.wait(lock, [this] { return !m_Queue.empty(); });
                command = m_Queue.front();
                m_Queue.pop_front();
            }
            if (command == nullptr)
                return;
            // Runs with the mutex released, so a command does not hold up pushes.
            command->Execute();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Ready;
    std::deque<Core::ICommand*> m_Queue;
    // Declared last, so the mutex, condition variable and deque exist before the thread starts
    // using them.
    std::thread m_Consumer;
};

void BM_MessageLoopPost(benchmark::State& state)
{
    System::CMessageLoopThread loop;
    CNothing nothing;
    for (auto _ : state)
    {
        CSignal signal;
        for (int i = 0; i < kBatch; ++i)
            loop.Post(&nothing, 0);
        loop.Post(&signal, 0);
        signal.done.Wait(-1);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
// Wall time sets the rate, since the consumer works on another thread.
BENCHMARK(BM_MessageLoopPost)->UseRealTime();

void BM_PlainQueuePost(benchmark::State& state)
{
    CPlainQueue queue;
    CNothing nothing;
    for (auto _ : state)
    {
        CSignal signal;
        for (int i = 0; i < kBatch; ++i)
            queue.Push(&nothing);
        queue.Push(&signal);
        signal.done.Wait(-1);
    }
    // Counts 1000 items for 1001 pushes; the signal is left out.
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_PlainQueuePost)->UseRealTime();

} // namespace
