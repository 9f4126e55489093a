/*
 * Tests an invoker that stands in front of another one and can refuse or cancel what is posted
 * through it. The target is mostly a manual invoker that holds commands until Drain, so a test
 * decides what happens between posting and running. Two local targets refuse commands or act in
 * the middle of a Post. Ownership is followed with counters: a command passed with 1 belongs to
 * the invoker and must be destroyed exactly once, one passed with 0 stays with the test. The last
 * tests use real threads.
 */
#include "System/CCancellableThreadInvoker.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "Tests/Support/CManualThreadInvoker.h"
#include "Tests/System/CFunctionCommand.h"

namespace Corvel::System {
namespace {

using Test::CFunctionCommand;
using Test::CManualThreadInvoker;

// A wrapped invoker that drops every posted command, as a stopped loop does.
class CRefusingInvoker : public IThreadInvoker
{
public:
    bool Invoke(Core::ICommand* command, int owned) override { return Drop(command, owned); }
    bool Post(Core::ICommand* command, int owned) override { return Drop(command, owned); }
    bool IsCurrentThread() override { return true; }

private:
    // An owned command is deleted even though it is refused, since the caller gave it away with
    // the call; a borrowed one is left alone.
    static bool Drop(Core::ICommand* command, int owned)
    {
        if (owned == 1)
            delete command;
        return false;
    }
};

TEST(CCancellableThreadInvoker, PostWhileNotAcceptingFailsAndNeitherRunsNorKeepsTheCommand)
{
    CManualThreadInvoker target;
    CCancellableThreadInvoker invoker(&target);
    std::atomic<int> destroyed{0};
    CFunctionCommand borrowed;

    invoker.SetAccepting(false);
    EXPECT_FALSE(invoker.Post(&borrowed, 0));
    EXPECT_FALSE(invoker.Post(new CFunctionCommand({}, &destroyed), 1));
    // The owned command is gone as soon as Post refuses it, and the empty Drain shows that the
    // target never saw either command.
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_EQ(target.Drain(), 0u);
    EXPECT_EQ(borrowed.GetRuns(), 0);

    // The borrowed command that was refused can be posted again, so refusing leaves no mark on it
    // and the switch works both ways.
    invoker.SetAccepting(true);
    EXPECT_TRUE(invoker.Post(&borrowed, 0));
    EXPECT_EQ(target.Drain(), 1u);
    EXPECT_EQ(borrowed.GetRuns(), 1);
}

TEST(CCancellableThreadInvoker, CancelledCommandsReachTheTargetButDoNothingAndOwnedOnesDieAtCancelAll)
{
    CManualThreadInvoker target;
    CCancellableThreadInvoker invoker(&target);
    std::atomic<int> destroyed{0};
    CFunctionCommand borrowed;
    std::atomic<int> ownedRuns{0};

    EXPECT_TRUE(invoker.Post(&borrowed, 0));
    EXPECT_TRUE(invoker.Post(new CFunctionCommand([&] { ++ownedRuns; }, &destroyed), 1));
    invoker.CancelAll();
    // Checked before Drain, so it is CancelAll that releases the owned command and not the target
    // reaching it.
    EXPECT_EQ(destroyed.load(), 1);

    // Cancelling does not withdraw anything from the target's queue: both entries are still
    // drained, but neither runs its command.
    EXPECT_EQ(target.Drain(), 2u);
    EXPECT_EQ(borrowed.GetRuns(), 0);
    EXPECT_EQ(ownedRuns.load(), 0);
}

TEST(CCancellableThreadInvoker, ACommandThatRanLeavesThePendingListAndALaterCancelAllSparesIt)
{
    CManualThreadInvoker target;
    std::atomic<int> destroyed{0};
    CFunctionCommand later;
    {
        CCancellableThreadInvoker invoker(&target);
        EXPECT_TRUE(invoker.Post(new CFunctionCommand({}, &destroyed), 1));
        EXPECT_EQ(target.Drain(), 1u);
        // Released as soon as its run is over, not kept until a cancel.
        EXPECT_EQ(destroyed.load(), 1);

        EXPECT_TRUE(invoker.Post(&later, 0));
        invoker.CancelAll();
        EXPECT_EQ(target.Drain(), 1u);
        // Still 1 after a second command was cancelled: the first had left the pending list and is
        // not released again.
        EXPECT_EQ(destroyed.load(), 1);
    }
    EXPECT_EQ(later.GetRuns(), 0);
}

TEST(CCancellableThreadInvoker, InvokeIsForwardedAndNeverCancelled)
{
    CManualThreadInvoker target;
    CCancellableThreadInvoker invoker(&target);
    CFunctionCommand here;
    CFunctionCommand fromOther;

    // An earlier CancelAll has no lasting effect: on the target's own thread Invoke still runs the
    // command at once.
    invoker.CancelAll();
    EXPECT_TRUE(invoker.IsCurrentThread());
    EXPECT_TRUE(invoker.Invoke(&here, 0));
    EXPECT_EQ(here.GetRuns(), 1);

    bool otherIsCurrent = true;
    std::thread other([&] {
        otherIsCurrent = invoker.IsCurrentThread();
        invoker.Invoke(&fromOther, 0);
    });
    // Called from another thread, Invoke puts the command in the target's queue; the test waits
    // until it is there before it cancels.
    while (target.GetPendingCount() < 1)
        std::this_thread::yield();
    invoker.SetAccepting(false);
    invoker.CancelAll();
    // The queued command runs although posting was closed and everything cancelled in the
    // meantime, because only posted commands are subject to either.
    EXPECT_EQ(target.Drain(), 1u);
    // otherIsCurrent is a plain bool written by the other thread, so it may be read only after the
    // join.
    other.join();
    EXPECT_FALSE(otherIsCurrent);
    EXPECT_EQ(fromOther.GetRuns(), 1);
}

TEST(CCancellableThreadInvoker, AFailedPostOfTheWrappedInvokerFailsAndReleasesTheCommand)
{
    CRefusingInvoker target;
    std::atomic<int> destroyed{0};
    CCancellableThreadInvoker invoker(&target);
    EXPECT_FALSE(invoker.Post(new CFunctionCommand({}, &destroyed), 1));
    EXPECT_EQ(destroyed.load(), 1);
    // The refused command must not have stayed on the pending list, or this call would release it
    // a second time.
    invoker.CancelAll();
    EXPECT_EQ(destroyed.load(), 1);
}

// A wrapped invoker that runs a step of the test at the moment a command reaches it,
// then queues the command on a manual invoker or drops it.
class CSteppingInvoker : public IThreadInvoker
{
public:
    CSteppingInvoker(std::function<void()> step, bool drop)
        : m_Step(std::move(step))
        , m_Drop(drop)
    {
    }
    bool Invoke(Core::ICommand* command, int owned) override { return m_Queue.Invoke(command, owned); }
    bool Post(Core::ICommand* command, int owned) override
    {
        // The step comes before the command is queued or dropped, so the test acts while the outer
        // Post is still under way.
        m_Step();
        if (!m_Drop)
            return m_Queue.Post(command, owned);
        if (owned == 1)
            delete command;
        return false;
    }
    bool IsCurrentThread() override { return m_Queue.IsCurrentThread(); }
    std::size_t Drain() { return m_Queue.Drain(); }

private:
    std::function<void()> m_Step;
    bool m_Drop;
    CManualThreadInvoker m_Queue;
};

// CancelAll between the command joining the pending list and the wrapped invoker
// taking or refusing it: the command's own holders keep it alive until Post is done.
TEST(CCancellableThreadInvoker, CancelAllWhileTheWrappedInvokerTakesThePostLeavesNothingFreedInUse)
{
    for (bool drop : {false, true})
    {
        std::atomic<int> destroyed{0};
        std::atomic<int> runs{0};
        // The target needs the step before the invoker exists, so the step goes through a pointer
        // that is filled in once the invoker is built.
        CCancellableThreadInvoker* cancellable = nullptr;
        // Keeps -1 if the step never ran, which the check for 1 would then catch.
        int destroyedAtCancel = -1;
        CSteppingInvoker target(
            [&] {
                cancellable->CancelAll();
                destroyedAtCancel = destroyed.load();
            },
            drop);
        {
            CCancellableThreadInvoker invoker(&target);
            cancellable = &invoker;
            // Post reports what the target answered, even though the command was cancelled
            // meanwhile: true when queued, false when dropped.
            EXPECT_EQ(invoker.Post(new CFunctionCommand([&] { ++runs; }, &destroyed), 1), !drop) << drop;
            // The command is already destroyed when CancelAll returns inside the step, before Post
            // has finished.
            EXPECT_EQ(destroyedAtCancel, 1) << drop;
            EXPECT_EQ(target.Drain(), drop ? 0u : 1u) << drop;
            // A second cancel finds nothing left to release; destroyed stays 1 in both rounds.
            invoker.CancelAll();
        }
        EXPECT_EQ(runs.load(), 0) << drop;
        EXPECT_EQ(destroyed.load(), 1) << drop;
    }
}

TEST(CCancellableThreadInvoker, CommandsQueuedWhenTheInvokerIsDestroyedStillRunSafely)
{
    CManualThreadInvoker target;
    std::atomic<int> destroyed{0};
    std::atomic<int> runs{0};
    {
        CCancellableThreadInvoker invoker(&target);
        EXPECT_TRUE(invoker.Post(new CFunctionCommand([&] { ++runs; }, &destroyed), 1));
    }
    // The invoker is gone by now and was never told to cancel, so what it queued must work without
    // it: the command runs once and is then destroyed.
    EXPECT_EQ(target.Drain(), 1u);
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(destroyed.load(), 1);
}

TEST(CCancellableThreadInvoker, CancelAllFromInsideARunningCommandReleasesItOnlyAfterItReturns)
{
    CManualThreadInvoker target;
    CCancellableThreadInvoker invoker(&target);
    std::atomic<int> destroyed{0};
    std::atomic<int> destroyedDuringRun{-1};
    CFunctionCommand next;
    EXPECT_TRUE(invoker.Post(new CFunctionCommand(
                                 [&] {
                                     // The command cancels itself while it runs. CancelAll must
                                     // return here without waiting for this very command, and
                                     // without destroying the function being executed, so the
                                     // count read next is 0.
                                     invoker.CancelAll();
                                     destroyedDuringRun = destroyed.load();
                                 },
                                 &destroyed),
                             1));
    // Still pending when the first command cancels, so it is drained as the second entry but does
    // not run.
    EXPECT_TRUE(invoker.Post(&next, 0));
    EXPECT_EQ(target.Drain(), 2u);
    EXPECT_EQ(destroyedDuringRun.load(), 0);
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_EQ(next.GetRuns(), 0);
}

TEST(CCancellableThreadInvoker, CancelAllWaitsForACommandRunningOnAnotherThread)
{
    CManualThreadInvoker target;
    CCancellableThreadInvoker invoker(&target);
    std::atomic<bool> started{false};
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> cancelReturnedEarly{false};
    CFunctionCommand blocking([&] {
        started = true;
        while (!release)
            std::this_thread::yield();
        finished = true;
    });
    EXPECT_TRUE(invoker.Post(&blocking, 0));
    std::thread runner([&] { target.Drain(); });
    // The cancel must meet a command that is already running; one still pending would simply be
    // dropped.
    while (!started)
        std::this_thread::yield();
    std::thread canceller([&] {
        invoker.CancelAll();
        // If CancelAll came back while the command was still spinning, finished is false and this
        // records it.
        cancelReturnedEarly = !finished.load();
    });
    // Leaves CancelAll time to return too early. The pause cannot make a correct invoker fail,
    // since the command ends only after release is set.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release = true;
    canceller.join();
    runner.join();
    EXPECT_FALSE(cancelReturnedEarly.load());
}

TEST(CCancellableThreadInvoker, NoCommandRunsAfterCancelAllWhilePostersAndTheTargetRace)
{
    CManualThreadInvoker target;
    std::atomic<int> created{0};
    std::atomic<int> destroyed{0};
    std::atomic<int> runsAfterCancel{0};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> stop{false};
    {
        CCancellableThreadInvoker invoker(&target);
        std::thread poster([&] {
            for (int i = 0; i < 2000; ++i)
            {
                // Counted before Post, so commands that are refused are included in the total as
                // well.
                ++created;
                invoker.Post(new CFunctionCommand(
                                 [&] {
                                     if (cancelled)
                                         ++runsAfterCancel;
                                 },
                                 &destroyed),
                             1);
            }
        });
        std::thread drainer([&] {
            while (!stop)
                target.Drain();
        });
        // Cancels when at least 1000 of the 2000 commands have been created, so that posting,
        // running and cancelling can overlap.
        while (created < 1000)
            std::this_thread::yield();
        // Posting is closed first; the other way round, a command posted just after CancelAll
        // would be accepted and could still run.
        invoker.SetAccepting(false);
        invoker.CancelAll();
        // Set only once CancelAll has returned, so a command that sees it true ran too late.
        cancelled = true;
        // The poster ends before the drainer is stopped, and the last Drain takes what was left in
        // the queue while the invoker still exists.
        poster.join();
        stop = true;
        drainer.join();
        target.Drain();
    }
    EXPECT_EQ(runsAfterCancel.load(), 0);
    // Whether a command ran, was cancelled or was refused, it has to be destroyed exactly once.
    EXPECT_EQ(destroyed.load(), created.load());
}

} // namespace
} // namespace Corvel::System
