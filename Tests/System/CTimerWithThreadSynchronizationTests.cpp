/*
 * Checks a timer that is ticked on one side and runs its commands on the thread of a target
 * invoker. Each provider tick queues a hand-over at the target, and the command runs only when the
 * target drains its queue. While one hand-over is undelivered, further ticks are mostly swallowed,
 * so a blocked target isn't flooded. Removing a timer or destroying the whole object must disarm
 * what is already queued, because the command may be gone by the time of the drain.
 */
#include "System/CTimerWithThreadSynchronization.h"

#include <atomic>
#include <memory>

#include <gtest/gtest.h>

#include "System/CMutexThreadInvoker.h"
#include "Tests/Support/CManualThreadInvoker.h"
#include "Tests/System/CFunctionCommand.h"
#include "Tests/System/CManualTimerProvider.h"

namespace Corvel::System {
namespace {

using Test::CFunctionCommand;
using Test::CManualThreadInvoker;
using Test::CManualTimerProvider;

TEST(CTimerWithThreadSynchronization, TicksRunOnTheTargetThread)
{
    CManualTimerProvider ticker;
    CManualThreadInvoker target;
    CTimerWithThreadSynchronization timer(&ticker, &target);
    CFunctionCommand command;
    timer.AddTimer(40, &command);
    EXPECT_EQ(ticker.GetOnlyPeriod(), 40);

    ticker.Tick();
    EXPECT_EQ(command.GetRuns(), 0);
    EXPECT_EQ(target.Drain(), 1u);
    EXPECT_EQ(command.GetRuns(), 1);

    // Delivered, so the next tick hands over again.
    ticker.Tick();
    target.Drain();
    EXPECT_EQ(command.GetRuns(), 2);

    // Adding the same command again changes its period in place; the provider still holds a single
    // timer.
    timer.AddTimer(90, &command);
    EXPECT_EQ(ticker.GetOnlyPeriod(), 90);
}

TEST(CTimerWithThreadSynchronization, ABlockedTargetGetsOneHandOverPer17Ticks)
{
    CManualTimerProvider ticker;
    CManualThreadInvoker target;
    CTimerWithThreadSynchronization timer(&ticker, &target);
    CFunctionCommand command;
    timer.AddTimer(10, &command);

    ticker.Tick();
    EXPECT_EQ(target.GetPendingCount(), 1u);
    // The first tick queued one hand-over, and the next 16 are skipped while it is pending. The
    // 18th tick queues a second, and 16 more are skipped again, so 34 ticks leave two entries.
    ticker.Tick(16);
    EXPECT_EQ(target.GetPendingCount(), 1u);
    ticker.Tick();
    EXPECT_EQ(target.GetPendingCount(), 2u);
    ticker.Tick(16);
    EXPECT_EQ(target.GetPendingCount(), 2u);

    target.Drain();
    EXPECT_EQ(command.GetRuns(), 2);
}

TEST(CTimerWithThreadSynchronization, TicksHandedOverBeforeRemovalDoNothing)
{
    CManualTimerProvider ticker;
    CManualThreadInvoker target;
    CTimerWithThreadSynchronization timer(&ticker, &target);
    CFunctionCommand kept;
    std::atomic<int> destroyed{0};
    auto* removed = new CFunctionCommand({}, &destroyed);
    timer.AddTimer(10, &kept);
    timer.AddTimer(10, removed);
    ticker.Tick();
    EXPECT_EQ(target.GetPendingCount(), 2u);

    timer.RemoveTimer(removed, true);
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_EQ(ticker.GetTimerCount(), 1u);
    target.Drain();
    EXPECT_EQ(kept.GetRuns(), 1);

    timer.RemoveTimer(new CFunctionCommand({}, &destroyed), true);
    EXPECT_EQ(destroyed.load(), 2);
}

TEST(CTimerWithThreadSynchronization, DestructionUnregistersAndDisarmsQueuedTicks)
{
    CManualTimerProvider ticker;
    CManualThreadInvoker target;
    CFunctionCommand command;
    {
        CTimerWithThreadSynchronization timer(&ticker, &target);
        timer.AddTimer(10, &command);
        ticker.Tick();
    }
    EXPECT_EQ(ticker.GetTimerCount(), 0u);
    // The queued entry is still there and is counted by the drain, but it no longer reaches the
    // command.
    EXPECT_EQ(target.Drain(), 1u);
    EXPECT_EQ(command.GetRuns(), 0);
}

TEST(CTimerWithThreadSynchronization, ACommandMayRemoveItsOwnTimerWhenDelivered)
{
    CManualTimerProvider ticker;
    CMutexThreadInvoker target;
    CTimerWithThreadSynchronization timer(&ticker, &target);
    // The pointer is declared before the command is made because the lambda has to capture it in
    // order to name its own command.
    std::unique_ptr<CFunctionCommand> command;
    command = std::make_unique<CFunctionCommand>([&] { timer.RemoveTimer(command.get(), false); });
    timer.AddTimer(10, command.get());
    // This invoker needs no drain: the command has run by the time Tick returns, so RemoveTimer is
    // called from inside the delivery it belongs to.
    ticker.Tick();
    EXPECT_EQ(command->GetRuns(), 1);
    EXPECT_EQ(ticker.GetTimerCount(), 0u);
}

} // namespace
} // namespace Corvel::System
