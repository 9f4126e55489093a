/*
 * Drives the main loop, its timers, its descriptor watches and the invokers that post commands to
 * it. GetMain gives these tests one shared loop, so a timer, watch or queued callback left behind
 * would reach the tests that follow. Work runs only while something turns the loop: Run until a
 * Stop, RunPass for one pass, or RunOnce repeated until it reports nothing done. A Run is ended by
 * a command or handler that the loop itself executes, so a lost delivery mostly shows as a hang
 * and not as a failed expectation. Flush is the other way out for posted commands, as it runs them
 * without the loop.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "CLambdaCommand.h"
#include "Platform/NativeUI/X11MainLoop.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"
#include "System/CMainThreadInvoker.h"
#include "System/COSXThreadInvoker.h"
#include "System/COSXTimerProvider.h"

namespace Corvel {
namespace {

using Platform::CX11MainLoop;
using Platform::kRunLoopDefaultMode;
using Platform::kRunLoopEventTrackingMode;
using Platform::kRunLoopModalPanelMode;
using Test::CLambdaCommand;

// Counts its destruction, to prove an owned command is deleted.
class CCountedCommand : public Core::ICommand
{
public:
    // Both counters are held by reference and the destructor still writes to one, so they must
    // outlive the command, wherever it ends up being deleted.
    CCountedCommand(int& runs, int& deaths) : m_Runs(runs), m_Deaths(deaths) {}
    ~CCountedCommand() override { ++m_Deaths; }
    void Execute() override { ++m_Runs; }

private:
    int& m_Runs;
    int& m_Deaths;
};

// Runs a nested loop in the mode for a number of passes, reporting from inside it.
void RunNested(unsigned mode, const std::function<void()>& inside)
{
    CX11MainLoop& loop = CX11MainLoop::GetMain();
    GUI::COSXTimerProvider timers(&loop.GetRunLoop());
    int passes = 0;
    CLambdaCommand step([&] {
        // Equality makes inside run once: it may turn the loop itself, and a further tick there
        // counts 4 or more and falls through.
        if (++passes == 3)
        {
            inside();
            loop.Stop();
        }
    });
    timers.AddTimer(1, &step);
    loop.Run(mode);
    // The step lives on this stack frame and dies before the provider does, so its timer has to go
    // first. False leaves the command undeleted, since the provider does not own it.
    timers.RemoveTimer(&step, false);
}

TEST(CX11MainLoop, MainThreadPostWaitsOutEventTrackingButRunsInAModalPanel)
{
    struct Case
    {
        unsigned mode;
        bool runsInside;
    };
    for (const Case& c : {Case{kRunLoopEventTrackingMode, false}, Case{kRunLoopModalPanelMode, true},
                          Case{kRunLoopDefaultMode, true}})
    {
        SCOPED_TRACE(c.mode);
        GUI::CMainThreadInvoker invoker;
        bool ran = false;
        bool ranInside = false;
        // The post is made from within the nested loop, so it is queued while that mode is already
        // running.
        RunNested(c.mode, [&] {
            ASSERT_TRUE(invoker.Post(new CLambdaCommand([&] { ran = true; }), 1));
            // Give the nested loop passes to run it (or not).
            CX11MainLoop::GetMain().RunPass(c.mode, 5);
            CX11MainLoop::GetMain().RunPass(c.mode, 5);
            // Copied before the nested loop ends, because the draining below sets ran in every
            // case and would hide the difference.
            ranInside = ran;
        });
        EXPECT_EQ(ranInside, c.runsInside);
        // Back in the default mode, a post left by event tracking runs.
        while (CX11MainLoop::GetMain().RunOnce())
        {
        }
        EXPECT_TRUE(ran);
    }
}

TEST(CX11MainLoop, PostFromAnotherThreadRunsInEveryMode)
{
    for (unsigned mode : {kRunLoopDefaultMode, kRunLoopModalPanelMode, kRunLoopEventTrackingMode})
    {
        SCOPED_TRACE(mode);
        GUI::CMainThreadInvoker invoker;
        std::atomic<bool> ran{false};
        CX11MainLoop& loop = CX11MainLoop::GetMain();
        // The command calls Stop itself, so the stop comes from inside Run even if the post
        // arrives before Run has begun.
        std::thread poster([&] { invoker.Post(new CLambdaCommand([&] { ran = true; loop.Stop(); }), 1); });
        loop.Run(mode);  // ends only once the post ran inside it
        poster.join();
        EXPECT_TRUE(ran);
    }
}

TEST(CX11MainLoop, InvokeFromAnotherThreadReturnsOnceTheLoopRanIt)
{
    GUI::CMainThreadInvoker invoker;
    CX11MainLoop& loop = CX11MainLoop::GetMain();
    std::atomic<bool> returned{false};
    // Needs no atomic: the command writes it on the main thread, which is also the thread that
    // reads it.
    bool ranOnMain = false;
    std::thread caller([&] {
        EXPECT_TRUE(invoker.Invoke(new CLambdaCommand([&] { ranOnMain = invoker.IsCurrentThread(); }), 1));
        returned = true;
    });
    // The caller is blocked in Invoke until this thread turns the loop, so joining it before this
    // would deadlock.
    while (!returned)
        loop.RunPass(kRunLoopEventTrackingMode, 5);
    caller.join();
    EXPECT_TRUE(ranOnMain);
}

TEST(CX11MainLoop, InvokeOnTheMainThreadRunsBeforeReturning)
{
    GUI::CMainThreadInvoker invoker;
    bool ran = false;
    // No pass follows, so the command can only have run inside Invoke. Waiting for the loop here
    // would block the very thread that turns it.
    EXPECT_TRUE(invoker.Invoke(new CLambdaCommand([&] { ran = true; }), 1));
    EXPECT_TRUE(ran);
}

TEST(CX11MainLoop, TimersFireInAllThreeModesAndNestedLoopsReturnToTheOuterMode)
{
    CX11MainLoop& loop = CX11MainLoop::GetMain();
    for (unsigned mode : {kRunLoopDefaultMode, kRunLoopModalPanelMode, kRunLoopEventTrackingMode})
    {
        SCOPED_TRACE(mode);
        GUI::COSXTimerProvider timers(&loop.GetRunLoop());
        int fired = 0;
        unsigned modeSeen = 0;
        std::size_t depthSeen = 0;
        // Mode and depth are sampled from inside the running loop, as both fall back once Run
        // returns: depth from 1 to 0, and the mode to the default one.
        CLambdaCommand tick([&] {
            modeSeen = loop.GetCurrentMode();
            depthSeen = loop.GetDepth();
            if (++fired == 3)
                loop.Stop();
        });
        timers.AddTimer(2, &tick);
        loop.Run(mode);
        EXPECT_EQ(fired, 3);
        EXPECT_EQ(modeSeen, mode);
        EXPECT_EQ(depthSeen, 1u);
        EXPECT_EQ(loop.GetDepth(), 0u);
        EXPECT_EQ(loop.GetCurrentMode(), kRunLoopDefaultMode);
    }
}

TEST(CX11MainLoop, LoopsNestAndStopOnlyTheInnermost)
{
    CX11MainLoop& loop = CX11MainLoop::GetMain();
    GUI::COSXTimerProvider timers(&loop.GetRunLoop());
    std::string log;
    // One timer serves both levels. The first tick logs o1 and starts a nested loop, where the
    // same timer fires again although its command is still running; that tick logs o2 at depth 2
    // and stops the inner loop. The first tick then logs back1 and stops the outer one.
    CLambdaCommand outer([&] {
        log += "o" + std::to_string(loop.GetDepth());
        if (loop.GetDepth() == 1)
        {
            loop.Run(kRunLoopEventTrackingMode);
            log += "back" + std::to_string(loop.GetDepth());
            loop.Stop();
        }
        else
            loop.Stop();
    });
    timers.AddTimer(1, &outer);
    loop.Run(kRunLoopModalPanelMode);
    EXPECT_EQ(log, "o1o2back1");
}

// A pipe whose reading end the main loop watches; each call reads what the pipe holds.
class CPipeWatch : public Platform::IX11DescriptorHandler
{
public:
    CPipeWatch()
    {
        // Non-blocking ends let the handler read until the pipe is empty; a blocking read would
        // hang there. On failure both ends stay -1, which ReadEnd passes on to the test.
        if (pipe2(m_Ends, O_NONBLOCK | O_CLOEXEC) != 0)
            m_Ends[0] = m_Ends[1] = -1;
    }
    ~CPipeWatch() override
    {
        // The watch goes before the descriptors close, so the loop is not left watching a number
        // that the system may hand out again.
        CX11MainLoop::GetMain().RemoveDescriptorHandler(this);
        CloseEnds();
    }
    void CloseEnds()
    {
        for (int& end : m_Ends)
            if (end >= 0)
                close(end);
        // Marks the ends as closed, so the destructor's second call cannot close a descriptor that
        // has since reused the number.
        m_Ends[0] = m_Ends[1] = -1;
    }
    void MakeReadable() { ASSERT_EQ(write(m_Ends[1], "x", 1), 1); }
    int ReadEnd() const { return m_Ends[0]; }
    void HandleDescriptorReady(int descriptor) override
    {
        seen.push_back(descriptor);
        char drained[16];
        // Drains the pipe, because a byte left in it would keep the descriptor readable and bring
        // another call in the next pass.
        while (read(m_Ends[0], drained, sizeof drained) > 0)
        {
        }
        if (onReady)
            onReady();
    }

    std::vector<int> seen;
    // Runs last in the handler, after the pipe is drained, so it may stop the loop or remove
    // watches.
    std::function<void()> onReady;

private:
    int m_Ends[2] = {-1, -1};
};

// Passes that wait for nothing: a ready descriptor is handled in the first.
void RunPasses(unsigned mode, int passes = 3)
{
    // Several passes in a row give a repeated call for the same readiness the chance to show.
    for (int i = 0; i < passes; ++i)
        CX11MainLoop::GetMain().RunPass(mode, 0);
}

TEST(CX11MainLoop, AWatchedDescriptorRunsItsHandlerOncePerReadinessInTheModesItIsWatchedIn)
{
    struct Case
    {
        unsigned watchedIn;
        unsigned passMode;
        bool runs;
    };
    for (const Case& c : {Case{Platform::kRunLoopCommonModes, kRunLoopDefaultMode, true},
                          Case{Platform::kRunLoopCommonModes, kRunLoopModalPanelMode, true},
                          Case{Platform::kRunLoopCommonModes, kRunLoopEventTrackingMode, true},
                          Case{kRunLoopDefaultMode, kRunLoopEventTrackingMode, false}})
    {
        SCOPED_TRACE(c.watchedIn * 10 + c.passMode);
        CPipeWatch watch;
        ASSERT_GE(watch.ReadEnd(), 0);
        ASSERT_TRUE(CX11MainLoop::GetMain().AddDescriptorHandler(watch.ReadEnd(), &watch, c.watchedIn));
        // A descriptor that is already watched is refused a second time.
        EXPECT_FALSE(CX11MainLoop::GetMain().AddDescriptorHandler(watch.ReadEnd(), &watch));
        RunPasses(c.passMode);
        EXPECT_TRUE(watch.seen.empty());
        for (int readiness = 1; readiness <= 2; ++readiness)
        {
            watch.MakeReadable();
            RunPasses(c.passMode);
            // The list grows by one entry for each byte written: one after the first round, two
            // after the second. In the case that must not run, the bytes stay unread in the pipe
            // and the list stays empty.
            EXPECT_EQ(watch.seen, std::vector<int>(c.runs ? readiness : 0, watch.ReadEnd()));
        }
    }
    // Each watch has removed itself in its destructor at the end of its round.
    EXPECT_EQ(CX11MainLoop::GetMain().GetDescriptorHandlerCount(), 0u);
}

TEST(CX11MainLoop, ANestedLoopWaitingForNothingElseWakesForAWatchedDescriptor)
{
    CX11MainLoop& loop = CX11MainLoop::GetMain();
    for (unsigned mode : {kRunLoopDefaultMode, kRunLoopModalPanelMode, kRunLoopEventTrackingMode})
    {
        SCOPED_TRACE(mode);
        CPipeWatch watch;
        ASSERT_TRUE(loop.AddDescriptorHandler(watch.ReadEnd(), &watch));
        watch.onReady = [&] { loop.Stop(); };
        // Only ends a loop that the descriptor failed to wake.
        bool backstopped = false;
        GUI::COSXTimerProvider timers(&loop.GetRunLoop());
        CLambdaCommand backstop([&] {
            backstopped = true;
            loop.Stop();
        });
        timers.AddTimer(60000, &backstop);
        // Readable before Run starts, so the loop has to notice it in its first wait.
        watch.MakeReadable();
        loop.Run(mode);
        timers.RemoveTimer(&backstop, false);
        EXPECT_FALSE(backstopped);
        EXPECT_EQ(watch.seen, std::vector<int>{watch.ReadEnd()});
    }
}

TEST(CX11MainLoop, DescriptorHandlersMayRemoveThemselvesAndOthersWhileTheyRun)
{
    CPipeWatch first;
    // Held by a pointer so that the other handler can destroy it in the middle of a pass.
    auto second = std::make_unique<CPipeWatch>();
    CX11MainLoop& loop = CX11MainLoop::GetMain();
    ASSERT_TRUE(loop.AddDescriptorHandler(first.ReadEnd(), &first));
    ASSERT_TRUE(loop.AddDescriptorHandler(second->ReadEnd(), second.get()));
    // The first to run takes both watches away and frees the second: it must not be called.
    first.onReady = [&] {
        loop.RemoveDescriptorHandler(&first);
        // The destructor removes the second watch too, while the loop is still working through the
        // descriptors that were ready.
        second.reset();
    };
    second->onReady = [&] {
        loop.RemoveDescriptorHandler(&first);
        loop.RemoveDescriptorHandler(second.get());
        ADD_FAILURE() << "the second ran first";
    };
    // Both are ready in the same pass, so the second would be due right after the first.
    first.MakeReadable();
    second->MakeReadable();
    RunPasses(kRunLoopDefaultMode);
    EXPECT_EQ(first.seen.size(), 1u);
    EXPECT_EQ(second, nullptr);
    // The pipe is readable again but no longer watched, so the count must stay at 1.
    first.MakeReadable();
    RunPasses(kRunLoopDefaultMode);
    EXPECT_EQ(first.seen.size(), 1u);
    EXPECT_EQ(loop.GetDescriptorHandlerCount(), 0u);
}

TEST(CX11MainLoop, AWatchedDescriptorClosedWithoutUnwatchingIsNeverReported)
{
    CPipeWatch watch;
    CX11MainLoop& loop = CX11MainLoop::GetMain();
    // Uses up work left from before, so that a false from the passes below speaks for the closed
    // descriptor alone.
    while (loop.RunPass(kRunLoopDefaultMode, 0))
    {
    }
    ASSERT_TRUE(loop.AddDescriptorHandler(watch.ReadEnd(), &watch));
    watch.CloseEnds();
    // Nothing else to do: the passes find nothing to handle.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(loop.RunPass(kRunLoopDefaultMode, 0));
    EXPECT_TRUE(watch.seen.empty());
    EXPECT_FALSE(loop.AddDescriptorHandler(-1, &watch));
    EXPECT_FALSE(loop.AddDescriptorHandler(0, nullptr));
}

TEST(COSXTimerProvider, AddingTwiceKeepsOneTimerAtTheSecondPeriodAndPeriodZeroFiresOnce)
{
    CX11MainLoop& loop = CX11MainLoop::GetMain();
    GUI::COSXTimerProvider timers(&loop.GetRunLoop());
    int slow = 0;
    int once = 0;
    CLambdaCommand slowTick([&] { ++slow; });
    CLambdaCommand onceTick([&] { ++once; });
    timers.AddTimer(100000, &slowTick);
    timers.AddTimer(1, &slowTick);  // replaces the first: would never fire within the test
    timers.AddTimer(0, &onceTick);
    // One timer at 1 ms: each round of firing after a sleep longer than the period
    // fires it exactly once (a sleep never ends early), where two timers would fire
    // twice and the 100 s one not at all.
    for (int round = 1; round <= 10; ++round)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // Fires due timers directly, without a loop pass. Missed periods are not made up: ten
        // sleeps of 2 ms give ten firings of the 1 ms timer, not twenty.
        loop.GetRunLoop().FireTimers(kRunLoopDefaultMode);
        EXPECT_EQ(slow, round);
    }
    EXPECT_EQ(once, 1);
    // The next firing is the 1 ms period's, not the replaced 100 s one.
    EXPECT_LE(loop.GetRunLoop().GetMillisecondsToNextTimer(Platform::kRunLoopCommonModes), 1);
    timers.RemoveTimer(&slowTick, false);
    // -1 means that no timer is left, so the one with period 0 has also gone by itself after
    // firing.
    EXPECT_EQ(loop.GetRunLoop().GetMillisecondsToNextTimer(Platform::kRunLoopCommonModes), -1);
}

TEST(COSXTimerProvider, TimersAddedUnboundStartWithTheRunLoopAndRemoveWithDestroyDeletes)
{
    CX11MainLoop& loop = CX11MainLoop::GetMain();
    // Without a run loop the timer is only remembered; SetRunLoop below starts it. The sleep
    // exceeds its period, so a timer already running would have fired in the pass.
    GUI::COSXTimerProvider timers(nullptr);
    int runs = 0, deaths = 0;
    auto* command = new CCountedCommand(runs, deaths);
    timers.AddTimer(1, command);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    loop.RunPass(kRunLoopDefaultMode, 0);
    EXPECT_EQ(runs, 0);
    timers.SetRunLoop(&loop.GetRunLoop());
    while (runs == 0)
        loop.RunPass(kRunLoopDefaultMode, 5);
    // True hands the command over for deletion, so it must not be used after this call.
    timers.RemoveTimer(command, true);
    EXPECT_EQ(deaths, 1);
    // A command without a timer is destroyed as well.
    timers.RemoveTimer(new CCountedCommand(runs, deaths), true);
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(loop.GetRunLoop().GetMillisecondsToNextTimer(Platform::kRunLoopCommonModes), -1);
}

TEST(COSXThreadInvoker, PostThenFlushRunsOnceAndPostThenDestructionNeverRuns)
{
    CX11MainLoop& loop = CX11MainLoop::GetMain();
    int runs = 0, deaths = 0;
    {
        GUI::CMainThreadInvoker invoker;
        ASSERT_TRUE(invoker.Post(new CCountedCommand(runs, deaths), 1));
        // Runs the waiting command on the spot and deletes it, then leaves the invoker unbound, as
        // the refused post below shows.
        invoker.Flush();
        EXPECT_EQ(runs, 1);
        EXPECT_EQ(deaths, 1);
        // Unbound now: refused, and the owned command goes at once.
        EXPECT_FALSE(invoker.Post(new CCountedCommand(runs, deaths), 1));
        EXPECT_EQ(deaths, 2);
    }
    {
        GUI::CMainThreadInvoker invoker;
        // Still queued when the invoker goes out of scope: deaths rises to 3 while runs stays 1.
        ASSERT_TRUE(invoker.Post(new CCountedCommand(runs, deaths), 1));
    }
    EXPECT_EQ(deaths, 3);
    // The queued callbacks find nothing.
    while (loop.RunOnce())
    {
    }
    EXPECT_EQ(runs, 1);
}

TEST(COSXThreadInvoker, SetThreadRebindsAndDiscardDropsWithoutRunning)
{
    Platform::CThreadRunLoop& main = Platform::CThreadRunLoop::GetMain();
    GUI::COSXThreadInvoker invoker(nullptr);
    int runs = 0, deaths = 0;
    // With no thread to run on, Invoke fails but still deletes the command, so a caller must not
    // touch it after either result.
    EXPECT_FALSE(invoker.Invoke(new CCountedCommand(runs, deaths), 1));
    EXPECT_EQ(deaths, 1);
    invoker.SetThread(&main);
    EXPECT_TRUE(invoker.IsCurrentThread());
    ASSERT_TRUE(invoker.Post(new CCountedCommand(runs, deaths), 1));
    invoker.Discard();
    EXPECT_EQ(deaths, 2);
    // Turns the loop after the discard, to show that a callback still queued there does not run
    // the command.
    while (CX11MainLoop::GetMain().RunOnce())
    {
    }
    EXPECT_EQ(runs, 0);
}

TEST(COSXThreadInvoker, FlushFromTheMainThreadAnswersAWaitingInvoke)
{
    GUI::CMainThreadInvoker invoker;
    std::atomic<int> result{-1};
    bool ran = false;
    std::thread caller([&] { result = invoker.Invoke(new CLambdaCommand([&] { ran = true; }), 1) ? 1 : 0; });
    // Flushing before the command is queued would unbind the invoker first. The count is that of
    // the whole main run loop, so callbacks left from an earlier test would end this wait too
    // soon.
    while (Platform::CThreadRunLoop::GetMain().GetPendingCount() == 0)
        std::this_thread::yield();
    invoker.Flush();
    caller.join();
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(ran);
}

} // namespace
} // namespace Corvel
