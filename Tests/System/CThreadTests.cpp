#include <atomic>
#include <thread>

#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include "Core/ICommand.h"
#include "System/CCommandThread.h"
#include "System/CEvent.h"
#include "System/CThread.h"

namespace Corvel::System {
namespace {

struct CEntryProbe
{
    CThread* thread = nullptr;
    std::atomic<int> runs{0};
    std::atomic<bool> currentInside{false};
    std::atomic<int> policy{-1};
    std::atomic<int> priority{-1};
    CEvent gate{true};
};

void ProbeEntry(void* data)
{
    auto* probe = static_cast<CEntryProbe*>(data);
    probe->currentInside = probe->thread->IsCurrentThread();
    int policy = 0;
    sched_param parameters{};
    pthread_getschedparam(pthread_self(), &policy, &parameters);
    probe->policy = policy;
    probe->priority = parameters.sched_priority;
    probe->gate.Wait(-1);
    ++probe->runs;
}

TEST(CThread, NullEntryStartsAndEndsAtOnce)
{
    CThread thread(nullptr, nullptr, false);
    EXPECT_EQ(thread.GetHandle(), pthread_t{});
    thread.Start(-1.0f);
    EXPECT_NE(thread.GetHandle(), pthread_t{});
    thread.Wait(-1);
    EXPECT_EQ(thread.GetHandle(), pthread_t{});
    thread.Wait(-1);  // nothing left to join
}

TEST(CThread, IsCurrentThreadOnlyInsideTheThread)
{
    CEntryProbe probe;
    CThread thread(&ProbeEntry, &probe, false);
    probe.thread = &thread;
    EXPECT_FALSE(thread.IsCurrentThread());
    thread.Start(-1.0f);
    thread.Wait(-1);
    EXPECT_TRUE(probe.currentInside);
    EXPECT_FALSE(thread.IsCurrentThread());
    EXPECT_EQ(probe.runs, 1);
}

TEST(CThread, OnlyWaitMinusOneJoins)
{
    CEntryProbe probe;
    probe.gate.Reset();
    CThread thread(&ProbeEntry, &probe, false);
    probe.thread = &thread;
    thread.Start(-1.0f);
    // The entry is held at the gate: a join here would never return.
    thread.Wait(0);
    thread.Wait(100);
    EXPECT_EQ(probe.runs, 0);
    probe.gate.Set();
    thread.Wait(-1);
    EXPECT_EQ(probe.runs, 1);
}

void CountEntry(void* data)
{
    ++*static_cast<std::atomic<int>*>(data);
}

TEST(CThread, StartsAtConstructionAndRestartsAfterJoin)
{
    std::atomic<int> runs{0};
    CThread thread(&CountEntry, &runs, true);
    thread.Wait(-1);
    EXPECT_EQ(runs, 1);
    thread.Start(-1.0f);
    thread.Wait(-1);
    EXPECT_EQ(runs, 2);
}

TEST(CThread, MapsPriorityOntoThePolicyRange)
{
    struct Case
    {
        int min;
        int max;
        float priority;
        int expected;
    };
    const Case cases[] = {
        {1, 99, 0.0f, 1},  {1, 99, 0.5f, 50}, {1, 99, 1.0f, 99}, {1, 99, 0.3f, 30},
        {0, 0, 0.5f, 0},   {1, 99, 2.0f, 99}, {-20, 19, 0.5f, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CThread::MapPriority(c.min, c.max, c.priority), c.expected)
            << c.min << ".." << c.max << " at " << c.priority;
}

TEST(CThread, PrioritiesKeepTheThreadRunning)
{
    int defaultPolicy = 0;
    sched_param defaultParameters{};
    pthread_getschedparam(pthread_self(), &defaultPolicy, &defaultParameters);

    for (float priority : {-1.0f, 0.0f, 0.5f})
    {
        CEntryProbe probe;
        CThread thread(&ProbeEntry, &probe, false);
        probe.thread = &thread;
        thread.Start(priority);
        thread.Wait(-1);
        EXPECT_EQ(probe.runs, 1);
        EXPECT_EQ(probe.policy, defaultPolicy) << priority;
        if (priority >= 0.0f)
        {
            EXPECT_EQ(probe.priority, CThread::MapPriority(sched_get_priority_min(defaultPolicy),
                                                           sched_get_priority_max(defaultPolicy), priority));
        }
    }

    // Real time where permitted, else the default policy at its top priority.
    CEntryProbe probe;
    probe.gate.Reset();
    CThread thread(&ProbeEntry, &probe, false);
    probe.thread = &thread;
    thread.Start(1.0f);
    int policy = 0;
    sched_param parameters{};
    ASSERT_EQ(pthread_getschedparam(thread.GetHandle(), &policy, &parameters), 0);
    probe.gate.Set();
    thread.Wait(-1);
    EXPECT_EQ(probe.runs, 1);
    const int expected = policy == SCHED_FIFO ? sched_get_priority_max(SCHED_FIFO) : sched_get_priority_max(defaultPolicy);
    EXPECT_EQ(parameters.sched_priority, expected);
}

void SpinUntilCancelled(void*)
{
    for (;;)
    {
        pthread_testcancel();
        sched_yield();
    }
}

TEST(CThread, CancelEndsTheThread)
{
    CThread thread(&SpinUntilCancelled, nullptr, true);
    thread.Cancel();
    thread.Wait(-1);
    EXPECT_EQ(thread.GetHandle(), pthread_t{});
    thread.Cancel();  // nothing to cancel any more
}

TEST(CThread, StaticHelpers)
{
    const pthread_t self = CThread::GetCurrentThreadId();
    EXPECT_TRUE(CThread::IsSameThread(self, pthread_self()));
    pthread_t other{};
    std::thread([&other] { other = CThread::GetCurrentThreadId(); }).join();
    EXPECT_FALSE(CThread::IsSameThread(self, other));

    pthread_t joined{};
    ASSERT_EQ(pthread_create(&joined, nullptr, [](void*) -> void* { return nullptr; }, nullptr), 0);
    CThread::Join(joined);

    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    EXPECT_EQ(CThread::GetLogicalProcessorCount(), online > 0 ? online : 1);
    EXPECT_GE(CThread::GetLogicalProcessorCount(), 1);
}

struct CCountingCommand : public Core::ICommand
{
    CCountingCommand(std::atomic<int>& runs, std::atomic<int>& destroyed) : m_Runs(runs), m_Destroyed(destroyed) {}
    ~CCountingCommand() override { ++m_Destroyed; }
    void Execute() override { ++m_Runs; }

    std::atomic<int>& m_Runs;
    std::atomic<int>& m_Destroyed;
};

TEST(CCommandThread, RunsItsCommandOnceAndDestroysItWhenOwned)
{
    std::atomic<int> runs{0};
    std::atomic<int> destroyed{0};
    {
        CCommandThread thread(new CCountingCommand(runs, destroyed), 1, true);
        thread.Wait(-1);
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 1);

    CCountingCommand borrowed(runs, destroyed);
    {
        CCommandThread thread(&borrowed, 0, false);
        EXPECT_EQ(thread.GetHandle(), pthread_t{});
        thread.Start(-1.0f);
        thread.Wait(-1);
    }
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(destroyed, 1);

    CCommandThread empty(nullptr, 1, true);
    empty.Wait(-1);
}

} // namespace
} // namespace Corvel::System
