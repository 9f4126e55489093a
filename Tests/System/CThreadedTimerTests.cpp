#include "System/CThreadedTimer.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "Tests/Support/CManualClock.h"
#include "Tests/Support/CManualThreadInvoker.h"
#include "Tests/System/CFunctionCommand.h"

namespace Corvel::System {
namespace {

using Test::CFunctionCommand;
using Test::CManualClock;
using Test::CManualThreadInvoker;

// Moves the timer thread's clock one period at a time and runs the ticks that
// reach the target on this (the target's) thread, until the command has run
// once more. How many ticks one advance yields is the loop's business.
void TickOnce(CManualClock& clock, CManualThreadInvoker& target, CFunctionCommand& command,
              std::uint64_t periodMs)
{
    const int before = command.GetRuns();
    while (command.GetRuns() == before)
    {
        if (target.Drain() == 0)
        {
            clock.WaitUntilSleeping();
            clock.Advance(periodMs);
            std::this_thread::yield();
        }
    }
}

TEST(CThreadedTimer, TicksTimedOnItsThreadRunOnTheTarget)
{
    CManualClock clock;
    CManualThreadInvoker target;
    CThreadedTimer timer(&target, true, &clock);
    EXPECT_TRUE(timer.IsEnabled());
    std::atomic<bool> onTarget{true};
    CFunctionCommand command([&] { onTarget = onTarget && target.IsCurrentThread(); });
    timer.AddTimer(100, &command);

    TickOnce(clock, target, command, 100);
    TickOnce(clock, target, command, 100);
    EXPECT_TRUE(onTarget.load());
    timer.RemoveTimer(&command, false);
}

TEST(CThreadedTimer, SwitchingStopsAndRestartsTheThreadAndKeepsTheTimers)
{
    CManualClock clock;
    CManualThreadInvoker target;
    CThreadedTimer timer(&target, false, &clock);
    EXPECT_FALSE(timer.IsEnabled());
    CFunctionCommand listener;
    timer.GetEnableChangedEvent().Connect(&listener);
    CFunctionCommand command;
    timer.AddTimer(50, &command);

    timer.SetEnabled(true);
    timer.SetEnabled(true);
    EXPECT_EQ(listener.GetRuns(), 1);
    TickOnce(clock, target, command, 50);

    // Switched off, the timer thread has been joined: time passes, nothing ticks.
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.IsEnabled());
    EXPECT_EQ(listener.GetRuns(), 2);
    target.Drain();
    const int runsWhenOff = command.GetRuns();
    clock.Advance(500);
    EXPECT_EQ(target.Drain(), 0u);
    EXPECT_EQ(command.GetRuns(), runsWhenOff);

    timer.SetEnabled(true);
    EXPECT_EQ(listener.GetRuns(), 3);
    TickOnce(clock, target, command, 50);
}

TEST(CThreadedTimer, TicksQueuedAtTheTargetOutliveNothing)
{
    CManualClock clock;
    CManualThreadInvoker target;
    CFunctionCommand command;
    {
        CThreadedTimer timer(&target, true, &clock);
        timer.AddTimer(10, &command);
        while (target.GetPendingCount() == 0)
        {
            clock.WaitUntilSleeping();
            clock.Advance(10);
            std::this_thread::yield();
        }
    }
    target.Drain();
    EXPECT_EQ(command.GetRuns(), 0);
}

} // namespace
} // namespace Corvel::System
