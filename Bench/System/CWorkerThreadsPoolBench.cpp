// One block's round trip through the worker pool (Trigger -> a worker runs the
// task -> Wait) against the same hand-off done with a plain mutex and condition
// variable in each direction. Goal: median at most 1.2x the plain hand-off.

#include "System/CWorkerThreadsPool.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

using namespace Corvel::System;

namespace {

class CCountingWork : public virtual Corvel::Core::ICommand
{
public:
    void Execute() override { ++m_Runs; }
    long m_Runs = 0;
};

void BM_WorkerPoolRoundTrip(benchmark::State& state)
{
    CWorkerThreadsPool pool(1, -1.0f);
    CCountingWork work;
    std::unique_ptr<IWaitablePoolWorkerTask> task(pool.AddWaitableTask(&work, 0));
    for (auto _ : state)
    {
        task->Trigger();
        task->Wait();
    }
    task.reset();
    benchmark::DoNotOptimize(work.m_Runs);
}
BENCHMARK(BM_WorkerPoolRoundTrip)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

// The reference: a helper thread woken through one condition variable runs the
// work and answers through another.
void BM_MutexConditionHandOff(benchmark::State& state)
{
    std::mutex mutex;
    std::condition_variable requestCondition;
    std::condition_variable doneCondition;
    bool requested = false;
    bool done = false;
    bool quit = false;
    CCountingWork work;
    std::thread helper([&] {
        std::unique_lock lock(mutex);
        for (;;)
        {
            requestCondition.wait(lock, [&] { return requested || quit; });
            if (quit)
                return;
            requested = false;
            work.Execute();
            done = true;
            doneCondition.notify_one();
        }
    });
    for (auto _ : state)
    {
        std::unique_lock lock(mutex);
        requested = true;
        requestCondition.notify_one();
        doneCondition.wait(lock, [&] { return done; });
        done = false;
    }
    {
        std::lock_guard lock(mutex);
        quit = true;
    }
    requestCondition.notify_one();
    helper.join();
    benchmark::DoNotOptimize(work.m_Runs);
}
BENCHMARK(BM_MutexConditionHandOff)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace
