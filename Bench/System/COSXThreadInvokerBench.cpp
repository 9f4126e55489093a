// Main-thread posts through the invoker against the same requests handed straight to the
// main run loop. Goal: 100 000 posts and their runs at most 2x the run loop's own.

#include "Bench/Support/PairedTimes.h"
#include "Bench/Support/SameOutput.h"
#include "Core/ICommand.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"
#include "System/CMainThreadInvoker.h"

#include <benchmark/benchmark.h>

using namespace Corvel;

namespace {

constexpr int kPosts = 100000;

class CCount : public Core::ICommand
{
public:
    void Execute() override { ++runs; }
    int runs = 0;
};

// What a caller of the run loop alone would write: one request per command.
class CCommandRequest : public Platform::IRunLoopRequest
{
public:
    explicit CCommandRequest(Core::ICommand* command) : m_Command(command) {}
    void Perform() override { m_Command->Execute(); }

private:
    Core::ICommand* m_Command;
};

void RunUntil(Platform::CThreadRunLoop& loop, const CCount& count, int runs)
{
    while (count.runs < runs)
        loop.RunPending(Platform::kRunLoopDefaultMode);
}

void BM_MainThreadPosts(benchmark::State& state)
{
    Platform::CThreadRunLoop& loop = Platform::CThreadRunLoop::GetMain();
    GUI::CMainThreadInvoker invoker;
    CCount ours, theirs;
    auto post = [&] {
        const int goal = ours.runs + kPosts;
        for (int i = 0; i < kPosts; ++i)
            invoker.Post(&ours, 0);
        RunUntil(loop, ours, goal);
    };
    auto perform = [&] {
        const int goal = theirs.runs + kPosts;
        for (int i = 0; i < kPosts; ++i)
            loop.Perform(new CCommandRequest(&theirs), Platform::kRunLoopCommonModes);
        RunUntil(loop, theirs, goal);
    };
    // Each side runs every request once, and none more once the loop has nothing pending.
    post();
    perform();
    loop.RunPending(Platform::kRunLoopDefaultMode);
    if (!Bench::CheckSameResult(state, ours.runs == kPosts && theirs.runs == kPosts,
                                "the invoker and the run loop ran different numbers of requests"))
        return;
    Bench::CPairedTimes times("run_loop", 1);
    times.Run(state, post, perform);
    state.SetItemsProcessed(state.iterations() * kPosts);
}
BENCHMARK(BM_MainThreadPosts)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace
