#include "System/CThreadInvokerSerializer.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Tests/Support/CManualThreadInvoker.h"
#include "Tests/System/CFunctionCommand.h"
#include "Tests/System/CManualTimerProvider.h"

namespace Corvel::System {
namespace {

using Test::CFunctionCommand;
using Test::CManualThreadInvoker;
using Test::CManualTimerProvider;

// An owned command that appends its letter to a shared log.
Core::ICommand* MakeAppend(std::string& log, char letter, std::atomic<int>* destroyed = nullptr)
{
    return new CFunctionCommand([&log, letter] { log += letter; }, destroyed);
}

TEST(CThreadInvokerSerializer, OneHandOverCarriesTheWholeBatchInOrder)
{
    CManualThreadInvoker target;
    CThreadInvokerSerializer serializer(&target, nullptr, 50);
    serializer.Start();
    std::string log;

    EXPECT_TRUE(serializer.Post(MakeAppend(log, '0'), 1));
    EXPECT_EQ(target.GetPendingCount(), 1u);
    for (char letter = '1'; letter <= '9'; ++letter)
        EXPECT_TRUE(serializer.Post(MakeAppend(log, letter), 1));
    EXPECT_EQ(target.GetPendingCount(), 1u);

    EXPECT_EQ(target.Drain(), 1u);
    EXPECT_EQ(log, "0123456789");

    // The list is empty again: the next post sends a new hand-over.
    serializer.Post(MakeAppend(log, 'x'), 1);
    EXPECT_EQ(target.Drain(), 1u);
    EXPECT_EQ(log, "0123456789x");
}

TEST(CThreadInvokerSerializer, CommandsPostedWhileStoppedRunAfterStart)
{
    CManualThreadInvoker target;
    CThreadInvokerSerializer serializer(&target, nullptr, 0);
    std::string log;
    serializer.Post(MakeAppend(log, 'a'), 1);
    serializer.Post(MakeAppend(log, 'b'), 1);
    target.Drain();
    EXPECT_EQ(log, "");

    serializer.Start();
    target.Drain();
    EXPECT_EQ(log, "ab");

    serializer.Stop();
    serializer.Post(MakeAppend(log, 'c'), 1);
    target.Drain();
    EXPECT_EQ(log, "ab");
}

TEST(CThreadInvokerSerializer, PostDuringDrainIsRefusedAndLeavesTheCommandToTheCaller)
{
    CManualThreadInvoker target;
    CThreadInvokerSerializer serializer(&target, nullptr, 0);
    serializer.Start();
    std::atomic<int> destroyed{0};
    CFunctionCommand refused({}, &destroyed);
    bool accepted = true;
    std::string log;
    serializer.Post(new CFunctionCommand([&] { accepted = serializer.Post(&refused, 1); }), 1);
    serializer.Post(MakeAppend(log, 'a'), 1);

    serializer.Drain();
    EXPECT_FALSE(accepted);
    EXPECT_EQ(refused.GetRuns(), 0);
    EXPECT_EQ(destroyed.load(), 0);
    EXPECT_EQ(log, "a");

    // Accepting again afterwards.
    EXPECT_TRUE(serializer.Post(MakeAppend(log, 'b'), 1));
    target.Drain();
    EXPECT_EQ(log, "ab");
}

TEST(CThreadInvokerSerializer, DrainWhileStoppedDropsTheWaitingCommands)
{
    CManualThreadInvoker target;
    CThreadInvokerSerializer serializer(&target, nullptr, 0);
    std::string log;
    std::atomic<int> destroyed{0};
    serializer.Post(MakeAppend(log, 'a', &destroyed), 1);
    serializer.Post(MakeAppend(log, 'b', &destroyed), 1);
    serializer.Drain();
    EXPECT_EQ(log, "");
    EXPECT_EQ(destroyed.load(), 2);

    serializer.Post(MakeAppend(log, 'c', &destroyed), 1);
    serializer.Clear();
    EXPECT_EQ(destroyed.load(), 3);
    serializer.Start();
    target.Drain();
    EXPECT_EQ(log, "");
}

TEST(CThreadInvokerSerializer, WithATimerProviderTheRefreshTickFlushes)
{
    CManualThreadInvoker target;
    CManualTimerProvider timer;
    CThreadInvokerSerializer serializer(&target, &timer, 50);
    std::string log;
    serializer.Post(MakeAppend(log, 'a'), 1);
    EXPECT_EQ(target.GetPendingCount(), 0u);
    EXPECT_EQ(timer.GetTimerCount(), 0u);

    serializer.Start();
    EXPECT_EQ(timer.GetOnlyPeriod(), 50);
    timer.Tick();
    EXPECT_EQ(log, "a");

    serializer.SetRefreshTime(120);
    EXPECT_EQ(serializer.GetRefreshTime(), 120u);
    EXPECT_EQ(timer.GetOnlyPeriod(), 120);

    serializer.Stop();
    EXPECT_EQ(timer.GetTimerCount(), 0u);
    // Stopped: the refresh time only changes the next registration.
    serializer.SetRefreshTime(70);
    EXPECT_EQ(timer.GetTimerCount(), 0u);
    serializer.Start();
    EXPECT_EQ(timer.GetOnlyPeriod(), 70);
}

TEST(CThreadInvokerSerializer, InvokeAndIsCurrentThreadGoToTheTarget)
{
    CManualThreadInvoker target;
    CThreadInvokerSerializer serializer(&target, nullptr, 0);
    CFunctionCommand command;
    EXPECT_TRUE(serializer.Invoke(&command, 0));
    EXPECT_EQ(command.GetRuns(), 1);
    EXPECT_TRUE(serializer.IsCurrentThread());

    bool otherThread = true;
    std::thread([&] { otherThread = serializer.IsCurrentThread(); }).join();
    EXPECT_FALSE(otherThread);

    CThreadInvokerSerializer detached(nullptr, nullptr, 0);
    EXPECT_FALSE(detached.IsCurrentThread());
    EXPECT_FALSE(detached.Invoke(&command, 0));
}

TEST(CThreadInvokerSerializer, HandOverStillQueuedAfterDestructionDoesNothing)
{
    CManualThreadInvoker target;
    std::string log;
    std::atomic<int> destroyed{0};
    {
        CThreadInvokerSerializer serializer(&target, nullptr, 0);
        serializer.Start();
        serializer.Post(MakeAppend(log, 'a', &destroyed), 1);
        EXPECT_EQ(target.GetPendingCount(), 1u);
    }
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_EQ(target.Drain(), 1u);
    EXPECT_EQ(log, "");
}

TEST(CThreadInvokerSerializer, DestroyingAStartedSerializerUnregistersItsTimer)
{
    CManualTimerProvider timer;
    {
        CThreadInvokerSerializer serializer(nullptr, &timer, 50);
        serializer.Start();
        EXPECT_EQ(timer.GetTimerCount(), 1u);
    }
    EXPECT_EQ(timer.GetTimerCount(), 0u);
}

TEST(CThreadInvokerSerializer, PostsFromManyThreadsRunInEachThreadsOrder)
{
    CManualThreadInvoker target;
    CThreadInvokerSerializer serializer(&target, nullptr, 0);
    serializer.Start();
    constexpr int kThreads = 4;
    constexpr int kPosts = 500;
    std::vector<int> next(kThreads, 0);
    std::atomic<int> outOfOrder{0};
    std::atomic<int> ran{0};

    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
    {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPosts; ++i)
            {
                serializer.Post(new CFunctionCommand([&, t, i] {
                                    if (next[t] != i)
                                        outOfOrder.fetch_add(1);
                                    next[t] = i + 1;
                                    ran.fetch_add(1);
                                }),
                                1);
            }
        });
    }
    while (ran.load() < kThreads * kPosts)
        target.Drain();
    for (std::thread& poster : posters)
        poster.join();
    EXPECT_EQ(outOfOrder.load(), 0);
    EXPECT_EQ(ran.load(), kThreads * kPosts);
}

} // namespace
} // namespace Corvel::System
