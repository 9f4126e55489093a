/*
 * Checks how a serializer runs many timers from a single registration at its provider, with ticks
 * issued by hand so that the results don't depend on real time. Periods are rounded up to tens of
 * milliseconds, and the registered period is the greatest common divisor of those in use. Each
 * provider tick then walks the entries and runs the ones that are due. Adding, removing, enabling
 * and switching the provider all have to keep that one registration in step with the entries.
 */
#include "System/CTimerSerializer.h"

#include <atomic>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "System/CMessageLoop.h"
#include "Tests/Support/CManualClock.h"
#include "Tests/System/CFunctionCommand.h"
#include "Tests/System/CManualTimerProvider.h"

namespace Corvel::System {
namespace {

using Test::CFunctionCommand;
using Test::CManualTimerProvider;

// The first timer rounds from 25 to 30 ms and is alone, so the base is 30. Adding 40 ms lowers it
// to 10, the greatest common divisor. The string records each tick number before the commands that
// ran in it: 'a' follows 3, 6, 9 and 12, 'b' follows 4, 8 and 12, and at 12 both run in the order
// they were added.
TEST(CTimerSerializer, TimersOf25And40MsTickOnA10MsBase)
{
    CManualTimerProvider provider;
    CTimerSerializer serializer(&provider, true);
    std::string ticks;
    CFunctionCommand first([&ticks] { ticks += 'a'; });
    CFunctionCommand second([&ticks] { ticks += 'b'; });

    serializer.AddTimer(25, &first);
    EXPECT_EQ(provider.GetPeriod(&serializer), 30);
    serializer.AddTimer(40, &second);
    EXPECT_EQ(provider.GetPeriod(&serializer), 10);

    // 30 ms is every third tick, 40 ms every fourth.
    for (int tick = 1; tick <= 12; ++tick)
    {
        ticks += std::to_string(tick);
        provider.Tick();
    }
    EXPECT_EQ(ticks, "123a4b56a78b9a101112ab");
}

TEST(CTimerSerializer, PeriodsRoundUpToTensOfMilliseconds)
{
    const struct
    {
        int requested;
        int period;
    } cases[] = {{-3, 10}, {0, 10}, {5, 10}, {10, 10}, {11, 20}, {25, 30}, {40, 40}, {41, 50}};
    // A fresh provider and serializer for each case keep the base equal to the one rounded period,
    // since a second timer would bring in a common divisor.
    for (const auto& c : cases)
    {
        CManualTimerProvider provider;
        CTimerSerializer serializer(&provider, true);
        CFunctionCommand command;
        serializer.AddTimer(c.requested, &command);
        EXPECT_EQ(provider.GetPeriod(&serializer), c.period) << c.requested;
    }
}

TEST(CTimerSerializer, RemovingTimersRecomputesTheBaseAndTheLastOneUnregisters)
{
    CManualTimerProvider provider;
    CTimerSerializer serializer(&provider, true);
    CFunctionCommand first;
    std::atomic<int> destroyed{0};
    auto* second = new CFunctionCommand({}, &destroyed);
    serializer.AddTimer(25, &first);
    serializer.AddTimer(40, second);

    // With the 40 ms entry gone, the base has to rise from 10 back to 30, or the remaining timer
    // would be ticked more often than it needs.
    serializer.RemoveTimer(second, true);
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_EQ(provider.GetPeriod(&serializer), 30);

    serializer.RemoveTimer(&first, false);
    EXPECT_EQ(provider.GetTimerCount(), 0u);

    // Without timers the next one sets the base afresh.
    serializer.AddTimer(40, &first);
    EXPECT_EQ(provider.GetPeriod(&serializer), 40);
}

TEST(CTimerSerializer, RemoveWithDestroyDestroysACommandThatWasNoTimer)
{
    CManualTimerProvider provider;
    CTimerSerializer serializer(&provider, true);
    std::atomic<int> destroyed{0};
    // The destroy flag hands over the command whether or not it was ever added, so the caller may
    // pass it on without tracking registration. A null command is accepted too.
    serializer.RemoveTimer(new CFunctionCommand({}, &destroyed), true);
    EXPECT_EQ(destroyed.load(), 1);
    serializer.RemoveTimer(nullptr, true);
}

TEST(CTimerSerializer, AddingATimerAgainChangesItsPeriod)
{
    CManualTimerProvider provider;
    CTimerSerializer serializer(&provider, true);
    std::atomic<int> destroyed{0};
    auto* command = new CFunctionCommand({}, &destroyed);
    serializer.AddTimer(20, command);
    serializer.AddTimer(50, command);
    // A leftover 20 ms entry would make the base 10, the common divisor of 20 and 50, so 50 shows
    // that the second AddTimer replaced the period.
    EXPECT_EQ(provider.GetPeriod(&serializer), 50);

    provider.Tick();
    EXPECT_EQ(command->GetRuns(), 1);

    // One entry only: once removed and destroyed, nothing ticks it again.
    serializer.RemoveTimer(command, true);
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_EQ(provider.GetTimerCount(), 0u);
}

// Each case: entries a, b, c of one period; during the tick, the command of
// `remover` removes the entry of `removed`.
TEST(CTimerSerializer, RemovalDuringATickNeitherSkipsNorRepeatsEntries)
{
    const struct
    {
        char remover;
        char removed;
        const char* ran;
    } cases[] = {
        {'a', 'a', "abc"},  // itself
        {'a', 'b', "ac"},   // the entry after it
        {'a', 'c', "ab"},   // a later entry
        {'b', 'a', "abc"},  // an entry already walked
        {'c', 'c', "abc"},  // the last entry itself
    };
    for (const auto& c : cases)
    {
        CManualTimerProvider provider;
        CTimerSerializer serializer(&provider, true);
        std::string ran;
        // The lambdas capture this array by reference and read it only during the tick, so it can
        // be filled after the commands that use it have been built.
        CFunctionCommand* commands[3] = {};
        CFunctionCommand a([&] {
            ran += 'a';
            if (c.remover == 'a')
                serializer.RemoveTimer(commands[c.removed - 'a'], false);
        });
        CFunctionCommand b([&] {
            ran += 'b';
            if (c.remover == 'b')
                serializer.RemoveTimer(commands[c.removed - 'a'], false);
        });
        CFunctionCommand cc([&] {
            ran += 'c';
            if (c.remover == 'c')
                serializer.RemoveTimer(commands[c.removed - 'a'], false);
        });
        commands[0] = &a;
        commands[1] = &b;
        commands[2] = &cc;
        // Entries run in the order they are added, which the expected strings rely on. When 'a'
        // removes 'b', for example, the walk must go on to 'c' and yield "ac".
        for (CFunctionCommand* command : commands)
            serializer.AddTimer(10, command);

        provider.Tick();
        EXPECT_EQ(ran, c.ran) << c.remover << " removes " << c.removed;
    }
}

TEST(CTimerSerializer, IsRegisteredExactlyWhileEnabledWithTimers)
{
    CManualTimerProvider provider;
    CTimerSerializer serializer(&provider, false);
    CFunctionCommand listener;
    serializer.GetEnableChangedEvent().Connect(&listener);
    CFunctionCommand command;

    serializer.AddTimer(20, &command);
    EXPECT_EQ(provider.GetTimerCount(), 0u);

    serializer.SetEnabled(true);
    EXPECT_TRUE(serializer.IsEnabled());
    EXPECT_EQ(provider.GetPeriod(&serializer), 20);
    serializer.SetEnabled(true);
    // The event reports changes only: the second SetEnabled(true) leaves the count at 1, and
    // switching off raises it to 2.
    EXPECT_EQ(listener.GetRuns(), 1);

    serializer.SetEnabled(false);
    EXPECT_EQ(provider.GetTimerCount(), 0u);
    EXPECT_EQ(listener.GetRuns(), 2);

    // Disabled and empty, then enabled: nothing to register.
    serializer.RemoveTimer(&command, false);
    serializer.SetEnabled(true);
    EXPECT_EQ(provider.GetTimerCount(), 0u);
    EXPECT_EQ(listener.GetRuns(), 3);
}

TEST(CTimerSerializer, ResetCountersRestartsEveryPeriod)
{
    CManualTimerProvider provider;
    CTimerSerializer serializer(&provider, true);
    CFunctionCommand command;
    CFunctionCommand fast;
    serializer.AddTimer(30, &command);
    // The 10 ms timer holds the base at 10, so that the 30 ms timer needs three ticks. On its own
    // it would run at every tick and show nothing of the counters.
    serializer.AddTimer(10, &fast);

    provider.Tick(2);
    serializer.ResetCounters();
    // Without the reset, the first of these two ticks would be the third in all and run the
    // command. After it, the count starts again and the command is due one tick later.
    provider.Tick(2);
    EXPECT_EQ(command.GetRuns(), 0);
    provider.Tick();
    EXPECT_EQ(command.GetRuns(), 1);
}

TEST(CTimerSerializer, SetTimerProviderMovesTheTimersAndKeepsTheState)
{
    CManualTimerProvider before;
    CManualTimerProvider after;
    CTimerSerializer serializer(&before, true);
    CFunctionCommand command;
    serializer.AddTimer(20, &command);

    serializer.SetTimerProvider(&after);
    EXPECT_TRUE(serializer.IsEnabled());
    EXPECT_EQ(before.GetTimerCount(), 0u);
    EXPECT_EQ(after.GetPeriod(&serializer), 20);
    after.Tick();
    EXPECT_EQ(command.GetRuns(), 1);
}

TEST(CTimerSerializer, DestructionUnregistersFromTheProvider)
{
    CManualTimerProvider provider;
    CFunctionCommand command;
    {
        CTimerSerializer serializer(&provider, true);
        serializer.AddTimer(20, &command);
        EXPECT_EQ(provider.GetTimerCount(), 1u);
    }
    EXPECT_EQ(provider.GetTimerCount(), 0u);
}

TEST(CTimerSerializer, LoopThatOwnsItCanBeDestroyedWithTimersRegistered)
{
    Corvel::Test::CManualClock clock;
    CFunctionCommand command;
    // Covers a loop that was started and one that never was. In both, the timer is still
    // registered when the loop goes out of scope, and the command, declared outside, outlives it.
    for (const bool started : {false, true})
    {
        CMessageLoop loop(&clock);
        if (started)
            loop.Start(-1.0f);
        loop.GetTimerSerializer().AddTimer(20, &command);
        EXPECT_TRUE(loop.GetTimerSerializer().IsEnabled());
    }
    EXPECT_EQ(command.GetRuns(), 0);
}

} // namespace
} // namespace Corvel::System
