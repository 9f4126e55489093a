/*
 * Checks how CVST3RunLoopHandlers ties a plug-in's descriptor and timer handlers to the main run
 * loop, holds references to them and lets them go. A pipe makes a descriptor readable on demand
 * and the fixture moves the run loop's clock, then a few loop passes dispatch whatever is due.
 * CFakeHandler records its calls and shows its reference count, which the tests compare with the
 * registrations in force. The final test reaches the same handlers through the editor adapter's
 * IRunLoop interface. The run loop is shared by the whole process, so a test must leave no
 * descriptor or clock offset behind.
 */
#include "Audio/VST3Host/CVST3EditorAdapter.h"
#include "Audio/VST3Host/CVST3RunLoopHandlers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "Platform/NativeUI/X11MainLoop.h"
#include "Platform/VST3/FUnknownHelpers.h"
#include "Platform/ThreadRunLoop/ThreadRunLoop.h"
#include "Tests/Audio/VST3Host/CFakePlugView.h"

namespace Corvel::Audio::VST3Host
{

namespace
{

using Platform::CThreadRunLoop;
using Platform::CX11MainLoop;

// A plug-in's handler of both kinds, freed when its last reference goes; what it does on
// each call is the test's.
class CFakeHandler final : public VST3::Linux::IEventHandler, public VST3::Linux::ITimerHandler
{
public:
    VST3::tresult queryInterface(const char*, void** obj) override
    {
        *obj = nullptr;
        return VST3::kNoInterface;
    }
    VST3::uint32 addRef() override { return static_cast<VST3::uint32>(++refCount); }
    VST3::uint32 release() override
    {
        const int left = --refCount;
        if (left == 0)
            delete this;
        return static_cast<VST3::uint32>(left);
    }
    void onFDIsSet(VST3::Linux::FileDescriptor fd) override
    {
        char drained[16];
        // Empties the pipe, or the descriptor would still be readable on the next pass and the
        // handler would run again. The loop ends because the pipe is non-blocking: read returns -1
        // once nothing is left.
        while (read(fd, drained, sizeof drained) > 0)
        {
        }
        if (onCall)
            onCall();
        descriptors.push_back(fd); // after the call: proves the handler is still alive
    }
    void onTimer() override
    {
        if (onCall)
            onCall();
        // Comes after the callback, so the caller has to hold a reference across the call even
        // when the callback drops the registration.
        ++ticks;
    }

    // One reference belongs to the creator. A registration adds one, so the count minus one is the
    // number of registrations while the creator holds on.
    int refCount = 1;
    int ticks = 0;
    std::vector<int> descriptors;
    std::function<void()> onCall;
};

// Owns one reference to a fake handler.
struct CHandlerRef
{
    CHandlerRef() : handler(new CFakeHandler) {}
    ~CHandlerRef()
    {
        if (handler != nullptr)
            handler->release();
    }
    CFakeHandler* operator->() const { return handler; }
    CFakeHandler* handler;
};

class CPipe
{
public:
    CPipe() { EXPECT_EQ(pipe2(ends, O_NONBLOCK | O_CLOEXEC), 0); }
    ~CPipe()
    {
        close(ends[0]);
        close(ends[1]);
    }
    void MakeReadable() { ASSERT_EQ(write(ends[1], "x", 1), 1); }
    int ReadEnd() const { return ends[0]; }
    int ends[2] = {-1, -1};
};

void RunPasses()
{
    // More than one pass, so that a handler wrongly called again after its event was served shows
    // up in the counts.
    for (int i = 0; i < 3; ++i)
        CX11MainLoop::GetMain().RunPass(Platform::kRunLoopDefaultMode, 0);
}

// Moves the main run loop's clock on, so that timers come due without waiting for them;
// back to real time at the end.
class CVST3RunLoopHandlersTest : public ::testing::Test
{
protected:
    // Without this the moved clock would carry over into later tests in the same process.
    void TearDown() override { CThreadRunLoop::GetMain().SetClockOffsetForTesting({}); }
    // Periods far longer than a test runs, so that only the moved clock makes them due.
    static constexpr VST3::Linux::TimerInterval kPeriodMs = 10000;
    void AdvancePeriods(int periods)
    {
        // The offset is counted from real time, not from the last call, so it has to add up: two
        // calls with one period set 10 s and then 20 s.
        m_Offset += std::chrono::milliseconds(kPeriodMs) * periods;
        CThreadRunLoop::GetMain().SetClockOffsetForTesting(m_Offset);
        RunPasses();
    }

    Platform::CRunLoopTimer::Clock::duration m_Offset{};
};

TEST_F(CVST3RunLoopHandlersTest, RegistrationsAreCheckedAndReferenceTheirHandlers)
{
    CVST3RunLoopHandlers handlers;
    CHandlerRef handler;
    CPipe pipe;
    struct Case
    {
        const char* name;
        std::function<VST3::tresult()> call;
        VST3::tresult result;
        int references;
    };
    // The cases are steps of one sequence and cannot be reordered, since each starts from the
    // registrations the earlier ones left. The count goes from the creator's 1 to 3 with two
    // descriptors and 4 with the timer. Unregistering the event handler drops both descriptors at
    // once, back to 2, and the timer's end leaves 1.
    const Case cases[] = {
        {"event", [&] { return handlers.RegisterEventHandler(handler.handler, pipe.ReadEnd()); }, VST3::kResultOk, 2},
        {"same event", [&] { return handlers.RegisterEventHandler(handler.handler, pipe.ReadEnd()); },
         VST3::kInvalidArgument, 2},
        {"second descriptor", [&] { return handlers.RegisterEventHandler(handler.handler, pipe.ends[1]); },
         VST3::kResultOk, 3},
        {"no event handler", [&] { return handlers.RegisterEventHandler(nullptr, pipe.ReadEnd()); },
         VST3::kInvalidArgument, 3},
        {"negative descriptor", [&] { return handlers.RegisterEventHandler(handler.handler, -1); },
         VST3::kInvalidArgument, 3},
        {"timer", [&] { return handlers.RegisterTimer(handler.handler, kPeriodMs); }, VST3::kResultOk, 4},
        {"same timer", [&] { return handlers.RegisterTimer(handler.handler, 5); }, VST3::kInvalidArgument, 4},
        {"period zero", [&] { return handlers.RegisterTimer(handler.handler, 0); }, VST3::kInvalidArgument, 4},
        {"no timer handler", [&] { return handlers.RegisterTimer(nullptr, 5); }, VST3::kInvalidArgument, 4},
        {"unregister events", [&] { return handlers.UnregisterEventHandler(handler.handler); }, VST3::kResultOk, 2},
        {"events again", [&] { return handlers.UnregisterEventHandler(handler.handler); }, VST3::kInvalidArgument, 2},
        {"unregister timer", [&] { return handlers.UnregisterTimer(handler.handler); }, VST3::kResultOk, 1},
        {"timer again", [&] { return handlers.UnregisterTimer(handler.handler); }, VST3::kInvalidArgument, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.result);
        EXPECT_EQ(handler->refCount, c.references);
    }
    EXPECT_EQ(CX11MainLoop::GetMain().GetDescriptorHandlerCount(), 0u);
}

TEST_F(CVST3RunLoopHandlersTest, CallsFromAnotherThreadThanTheMainOneAreRefused)
{
    CVST3RunLoopHandlers handlers;
    CHandlerRef handler;
    CPipe pipe;
    // A timer registered beforehand gives the refused UnregisterTimer something it could have
    // removed; the count of 1 below shows that it did not.
    ASSERT_EQ(handlers.RegisterTimer(handler.handler, kPeriodMs), VST3::kResultOk);
    std::vector<VST3::tresult> results;
    std::thread other([&] {
        results = {handlers.RegisterEventHandler(handler.handler, pipe.ReadEnd()),
                   handlers.RegisterTimer(handler.handler, kPeriodMs + 1), handlers.UnregisterTimer(handler.handler),
                   handlers.UnregisterEventHandler(handler.handler)};
    });
    other.join();
    // On the main thread unregistering the event handler, which was not registered, would give
    // kInvalidArgument. Four times kResultFalse shows that the thread is checked before the
    // arguments.
    EXPECT_EQ(results, std::vector<VST3::tresult>(4, VST3::kResultFalse));
    EXPECT_EQ(handlers.GetTimerCount(), 1u);
    EXPECT_EQ(handler->refCount, 2);
}

TEST_F(CVST3RunLoopHandlersTest, ADescriptorHandlerRunsOncePerReadinessAndATimerOncePerPeriod)
{
    CVST3RunLoopHandlers handlers;
    CHandlerRef handler;
    CPipe pipe;
    ASSERT_EQ(handlers.RegisterEventHandler(handler.handler, pipe.ReadEnd()), VST3::kResultOk);
    ASSERT_EQ(handlers.RegisterTimer(handler.handler, kPeriodMs), VST3::kResultOk);
    RunPasses();
    EXPECT_TRUE(handler->descriptors.empty());
    EXPECT_EQ(handler->ticks, 0);
    for (int round = 1; round <= 2; ++round)
    {
        pipe.MakeReadable();
        AdvancePeriods(1);
        // Expects as many entries as rounds so far, so a call too many in either round breaks the
        // comparison.
        EXPECT_EQ(handler->descriptors, std::vector<int>(round, pipe.ReadEnd()));
        EXPECT_EQ(handler->ticks, round);
    }
    // Periods missed meanwhile are not made up.
    AdvancePeriods(5);
    // Five periods pass in one step and bring a single tick: 2 becomes 3, not 7.
    EXPECT_EQ(handler->ticks, 3);
}

TEST_F(CVST3RunLoopHandlersTest, AHandlerMayUnregisterItselfOrClearEverythingWhileItRuns)
{
    for (bool clear : {false, true})
    {
        SCOPED_TRACE(clear);
        CVST3RunLoopHandlers handlers;
        CPipe pipe;
        // Only the registrations hold the handlers: their last reference goes inside the call.
        auto* events = new CFakeHandler;
        auto* timer = new CFakeHandler;
        ASSERT_EQ(handlers.RegisterEventHandler(events, pipe.ReadEnd()), VST3::kResultOk);
        ASSERT_EQ(handlers.RegisterTimer(timer, kPeriodMs), VST3::kResultOk);
        // Has to follow the registration, because releasing the creator's reference earlier would
        // delete the handler.
        events->release();
        timer->release();
        int eventCalls = 0;
        int timerCalls = 0;
        // The calls are counted in locals of the test, since the handlers are deleted in the
        // course of their own calls and cannot be asked afterwards.
        events->onCall = [&] {
            ++eventCalls;
            if (clear)
                handlers.Clear();
            else
                handlers.UnregisterEventHandler(events);
        };
        timer->onCall = [&] {
            ++timerCalls;
            if (clear)
                handlers.Clear();
            else
                handlers.UnregisterTimer(timer);
        };
        pipe.MakeReadable();
        AdvancePeriods(1);
        // A second round of readiness and a due period: a registration that survived the first
        // would raise its counter to 2.
        pipe.MakeReadable();
        AdvancePeriods(1);
        EXPECT_EQ(eventCalls, 1);
        // Zero relies on the descriptor being served before the timer within a pass; its clear
        // then removes a timer that is already due.
        EXPECT_EQ(timerCalls, clear ? 0 : 1) << "a clear in the descriptor's call takes the timer too";
        EXPECT_EQ(handlers.GetEventHandlerCount() + handlers.GetTimerCount(), 0u);
        EXPECT_EQ(CX11MainLoop::GetMain().GetDescriptorHandlerCount(), 0u);
    }
}

TEST_F(CVST3RunLoopHandlersTest, TheEditorsFrameOffersTheRunLoopAndItsCloseDropsWhatTheViewForgot)
{
    Corvel::Test::CFakePlugView view;
    auto* editor = new CVST3EditorAdapter(&view);
    VST3::Linux::IRunLoop* runLoop = VST3::Query<VST3::Linux::IRunLoop>(static_cast<VST3::IPlugFrame*>(editor));
    ASSERT_EQ(runLoop, static_cast<VST3::Linux::IRunLoop*>(editor));
    EXPECT_EQ(editor->GetRefCount(), 2u);
    // Gives back the query's reference. The pointer stays usable because the creator's reference
    // keeps the editor alive until its release at the end.
    runLoop->release();

    CHandlerRef handler;
    CPipe pipe;
    // Registered before attaching, as some views do from setFrame: opening keeps them.
    ASSERT_EQ(runLoop->registerTimer(handler.handler, kPeriodMs), VST3::kResultOk);
    ASSERT_TRUE(editor->Open(reinterpret_cast<void*>(0x4A00007)));
    ASSERT_EQ(runLoop->registerEventHandler(handler.handler, pipe.ReadEnd()), VST3::kResultOk);
    EXPECT_EQ(editor->GetRunLoopHandlers().GetTimerCount(), 1u);
    // The creator's reference, the timer's from before Open and the descriptor's from after it.
    EXPECT_EQ(handler->refCount, 3);

    editor->Close();
    EXPECT_EQ(handler->refCount, 1);
    EXPECT_EQ(CX11MainLoop::GetMain().GetDescriptorHandlerCount(), 0u);
    // Both sources fire after the close, so a registration left in the run loop would reach the
    // handler here.
    pipe.MakeReadable();
    AdvancePeriods(1);
    EXPECT_TRUE(handler->descriptors.empty());
    EXPECT_EQ(handler->ticks, 0);

    // The adapter's end drops them as well.
    ASSERT_EQ(runLoop->registerTimer(handler.handler, kPeriodMs), VST3::kResultOk);
    // Drops the last reference, which ends the adapter; runLoop points into it and must not be
    // used from here on.
    editor->release();
    EXPECT_EQ(handler->refCount, 1);
    AdvancePeriods(1);
    EXPECT_EQ(handler->ticks, 0);
}

} // namespace

} // namespace Corvel::Audio::VST3Host
