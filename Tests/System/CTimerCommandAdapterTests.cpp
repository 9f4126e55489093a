/*
 * Drives an adapter by hand through a manual timer provider and checks how Execute calls and
 * provider ticks meet. Execute only leaves a request behind, and the next tick runs the target
 * once however many requests came before it. The period the adapter registers with the provider is
 * its refresh time, and its destruction ends that registration.
 */
#include "System/CTimerCommandAdapter.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "Tests/System/CFunctionCommand.h"
#include "Tests/System/CManualTimerProvider.h"

namespace Corvel::System {
namespace {

using Test::CFunctionCommand;
using Test::CManualTimerProvider;

TEST(CTimerCommandAdapter, ManyExecutionsWithinAPeriodRunTheTargetOnceAtTheNextTick)
{
    CManualTimerProvider provider;
    CFunctionCommand target;
    // Construction alone registers the tick, at 50 ms until SetRefreshTime is called. The last
    // argument, 0, leaves the stack target to the test, while 1 hands a heap target to the
    // adapter.
    CTimerCommandAdapter adapter(&provider, &target, 0);
    EXPECT_EQ(provider.GetOnlyPeriod(), 50);
    EXPECT_EQ(adapter.GetRefreshTime(), 50u);

    provider.Tick(3);
    EXPECT_EQ(target.GetRuns(), 0);

    for (int i = 0; i < 100; ++i)
        adapter.Execute();
    EXPECT_EQ(target.GetRuns(), 0);
    provider.Tick();
    EXPECT_EQ(target.GetRuns(), 1);
    provider.Tick(3);
    EXPECT_EQ(target.GetRuns(), 1);
}

TEST(CTimerCommandAdapter, RefreshTimeReRegistersTheTick)
{
    CManualTimerProvider provider;
    CFunctionCommand target;
    CTimerCommandAdapter adapter(&provider, &target, 0);
    adapter.SetRefreshTime(200);
    EXPECT_EQ(provider.GetOnlyPeriod(), 200);
    EXPECT_EQ(adapter.GetRefreshTime(), 200u);
    adapter.Execute();
    provider.Tick();
    EXPECT_EQ(target.GetRuns(), 1);
}

TEST(CTimerCommandAdapter, DestructionUnregistersAndDestroysAnOwnedTarget)
{
    CManualTimerProvider provider;
    std::atomic<int> destroyed{0};
    {
        CTimerCommandAdapter adapter(&provider, new CFunctionCommand({}, &destroyed), 1);
        EXPECT_EQ(provider.GetTimerCount(), 1u);
    }
    EXPECT_EQ(provider.GetTimerCount(), 0u);
    EXPECT_EQ(destroyed.load(), 1);
}

TEST(CTimerCommandAdapter, ExecutionsFromAnotherThreadMeetTheTicks)
{
    CManualTimerProvider provider;
    CFunctionCommand target;
    CTimerCommandAdapter adapter(&provider, &target, 0);
    std::atomic<bool> done{false};
    std::thread requester([&] {
        for (int i = 0; i < 2000; ++i)
            adapter.Execute();
        done.store(true);
    });
    int ticks = 0;
    while (!done.load())
    {
        provider.Tick();
        ++ticks;
    }
    requester.join();
    // Requests made after the loop's last tick are still pending here, so one more tick has to
    // pick them up, and it counts towards the bound on runs.
    provider.Tick();
    ++ticks;
    // The last request is never lost, and no tick runs the target twice.
    EXPECT_GE(target.GetRuns(), 1);
    EXPECT_LE(target.GetRuns(), ticks);
    provider.Tick();
    EXPECT_LE(target.GetRuns(), ticks);
}

} // namespace
} // namespace Corvel::System
